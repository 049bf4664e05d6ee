// Replaces a file's contents so that a crash or a failed write at any moment leaves either the
// old file or the new one: write a temporary file beside it, flush and sync it, rename it over
// the target, then sync the directory.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class AtomicFile {
 public:
  // False with a reason when anything failed; the target is then untouched and no temporary file
  // remains. Creates the directory when missing.
  static bool Write(const std::filesystem::path& target, std::string_view contents, std::string& error);
  // Temporary files of `target` are named with this prefix, so leftovers of a crash can be found.
  static std::string TemporaryPrefix(const std::filesystem::path& target);
};

}  // namespace engine
