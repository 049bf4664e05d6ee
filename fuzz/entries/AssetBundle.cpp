/*
 * Cuts one fuzz input into named texts in a single pass over its lines, putting each header's name
 * through the path check before using it.
 */
#include "entries/AssetBundle.h"

#include <cctype>

namespace crater_fuzz {

bool AssetBundle::IsPlainName(std::string_view name) {
  if (name.empty() || name.size() > 100) return false;
  std::size_t partStart = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    // The extra step at i == size closes the last part too, so "a/" fails on its empty final part.
    if (i == name.size() || name[i] == '/') {
      const std::string_view part = name.substr(partStart, i - partStart);
      if (part.empty() || part == "." || part == "..") return false;
      partStart = i + 1;
      continue;
    }
    // std::isalnum is undefined for negative values, which a plain char may hold.
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (!std::isalnum(c) && c != '_' && c != '-' && c != '.') return false;
  }
  return true;
}

std::vector<AssetBundle::File> AssetBundle::Split(std::string_view input, std::string_view firstName) {
  // This entry exists even for empty input, so files.back() is valid before any header.
  std::vector<File> files{{std::string(firstName), {}}};
  std::size_t lineStart = 0;
  while (lineStart < input.size()) {
    std::size_t lineEnd = input.find('\n', lineStart);
    const std::size_t next = lineEnd == std::string_view::npos ? input.size() : lineEnd + 1;
    if (lineEnd == std::string_view::npos) lineEnd = input.size();
    const std::string_view line = input.substr(lineStart, lineEnd - lineStart);
    if (line.starts_with(kHeader)) {
      std::string name(line.substr(kHeader.size()));
      // A name refused at the first header becomes Fuzz/File1.
      if (!IsPlainName(name) || files.size() >= kMaxFiles) name = "Fuzz/File" + std::to_string(files.size());
      files.push_back({std::move(name), {}});
    } else {
      // Runs up to next, not lineEnd, to keep the newline.
      files.back().text.append(input.substr(lineStart, next - lineStart));
    }
    lineStart = next;
  }
  return files;
}

}  // namespace crater_fuzz
