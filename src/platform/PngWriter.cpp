/*
 * Encodes a bottom-up RGBA image as a PNG through stb_image_write, creating the target folder
 * first.
 */
#include "platform/PngWriter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/core/Log.h"

namespace platform {

bool PngWriter::Write(const std::filesystem::path& file, const engine::Texture2D& image) {
  if (image.width <= 0 || image.height <= 0) {
    engine::Log::Error("Screenshot " + file.string() + " has no pixels to write.");
    return false;
  }
  // A folder that cannot be created is not reported here; it shows up as the failed write below.
  std::error_code ignored;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
  // Four bytes a pixel without row padding: a 2 by 3 image has stride 8, and its top row starts at
  // byte 16.
  const int stride = image.width * 4;
  // Start at the top row and step backwards: PNG rows run top to bottom.
  const unsigned char* top = image.pixels.data() + static_cast<size_t>(image.height - 1) * static_cast<size_t>(stride);
  if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, top, -stride)) {
    engine::Log::Error("Screenshot " + file.string() + " could not be written.");
    return false;
  }
  return true;
}

}  // namespace platform
