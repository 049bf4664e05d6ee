// Several named asset files in one fuzz input, for readers that follow references from file to
// file (templates embedding templates, materials naming textures). Each file starts with a line
// "@@ <relative path>"; text before the first such line is the file `firstName`. Names that are
// not plain relative paths inside the folder (absolute, "..", odd characters) and files past
// kMaxFiles are renamed, so the bundle never writes outside its folder; a later file of a name
// replaces an earlier one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace crater_fuzz {

class AssetBundle {
 public:
  static constexpr std::size_t kMaxFiles = 16;
  static constexpr std::string_view kHeader = "@@ ";

  struct File {
    std::string name;
    std::string text;
  };

  static std::vector<File> Split(std::string_view input, std::string_view firstName);
  // The name itself when it is a plain relative path: letters, digits, '_', '-', '.', '/' and no
  // empty, "." or ".." part.
  static bool IsPlainName(std::string_view name);
};

}  // namespace crater_fuzz
