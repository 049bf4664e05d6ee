// Writes an RGBA image (rows bottom to top, as GL reads them) to a PNG file.
#pragma once

#include <filesystem>

#include "engine/render/Texture2D.h"

namespace platform {

class PngWriter {
 public:
  // False (with a log line) when the file cannot be written.
  static bool Write(const std::filesystem::path& file, const engine::Texture2D& image);
};

}  // namespace platform
