// A fresh folder that is the first resource root while it lives: an entry writes the fuzzed bytes
// there as asset files and loads them by resource path, as the game loads its own. Behind it, on
// request, the shipped assets/ folder, so that fuzzed files may name the game's own materials,
// textures and templates. The previous roots (and an empty cache) come back, and the folder is
// removed, when it goes.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "entries/FuzzEntry.h"

namespace crater_fuzz {

class ScratchAssets {
 public:
  enum class Behind { Nothing, ShippedAssets };
  explicit ScratchAssets(Behind behind = Behind::Nothing);
  ~ScratchAssets();
  ScratchAssets(const ScratchAssets&) = delete;
  ScratchAssets& operator=(const ScratchAssets&) = delete;

  // Writes the bytes to `relative` under the folder, creating folders on the way.
  std::filesystem::path Write(const std::filesystem::path& relative, FuzzInput bytes) const;
  std::filesystem::path Write(const std::filesystem::path& relative, std::string_view text) const;

  const std::filesystem::path& Root() const { return root; }

 private:
  std::filesystem::path root;
  std::vector<std::filesystem::path> previousRoots;
};

}  // namespace crater_fuzz
