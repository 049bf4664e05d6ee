/*
 * Replaces the process-wide resource roots with a new temporary folder for an object's lifetime,
 * and writes input files into it. The constructor saves the old roots and the destructor puts them
 * back, so objects that overlap must be destroyed in reverse order of creation.
 */
#include "entries/ScratchAssets.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/resources/Resources.h"

namespace crater_fuzz {

ScratchAssets::ScratchAssets(Behind behind) : previousRoots(engine::Resources::Roots()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "crater-fuzz-XXXXXX").string();
  // mkdtemp fills in the six X characters in place, so the pattern must be writable and names the
  // real folder only after this call.
  FuzzCheck(::mkdtemp(pattern.data()) != nullptr, "no scratch folder could be made");
  root = pattern;
  std::vector<std::filesystem::path> roots{root};
  if (behind == Behind::ShippedAssets) roots.emplace_back(CRATER_FUZZ_ASSETS);
  engine::Resources::SetRoots(std::move(roots));
}

ScratchAssets::~ScratchAssets() {
  engine::Resources::SetRoots(previousRoots);
  std::error_code ec;
  // With an error_code a failed removal is not thrown, which in a destructor would end the
  // process.
  std::filesystem::remove_all(root, ec);
}

std::filesystem::path ScratchAssets::Write(const std::filesystem::path& relative, FuzzInput bytes) const {
  const std::filesystem::path file = root / relative;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return file;
}

std::filesystem::path ScratchAssets::Write(const std::filesystem::path& relative, std::string_view text) const {
  return Write(relative, FuzzInput(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace crater_fuzz
