// A raw file delivered whole: the ".bytes" tables, text and JSON files.
#pragma once

#include <cstddef>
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
  // Our tables and texts take kilobytes; a larger file is refused unread. Parsed as JSON, a text
  // takes twenty to thirty times its size in memory, so this also bounds what a parse can take.
  static constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;
  static std::shared_ptr<TextAsset> LoadFile(const std::filesystem::path& file);

  std::vector<std::uint8_t> bytes;
  std::string Text() const { return std::string(bytes.begin(), bytes.end()); }
};

}  // namespace engine
