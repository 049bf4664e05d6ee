// A raw file delivered whole: the ".bytes" tables, text and JSON files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/Resource.h"

namespace engine {

class TextAsset : public Resource {
 public:
  static constexpr const char* kExtensions[] = {".bytes", ".txt", ".json"};
  static std::shared_ptr<TextAsset> LoadFile(const std::filesystem::path& file);

  std::vector<std::uint8_t> bytes;
  std::string Text() const { return std::string(bytes.begin(), bytes.end()); }
};

}  // namespace engine
