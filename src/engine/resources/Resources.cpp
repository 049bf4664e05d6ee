#include "engine/resources/Resources.h"

#include <cstdlib>

namespace engine {
namespace {

// Each root may be moved by its environment variable; otherwise the folder the build recorded.
std::vector<std::filesystem::path> DefaultRoots() {
  std::vector<std::filesystem::path> roots;
  const char* generated = std::getenv("CRATER_GENERATED_ASSETS");
  const char* assets = std::getenv("CRATER_ASSETS");
#ifdef CRATER_DEFAULT_GENERATED_ASSETS
  if (!generated) generated = CRATER_DEFAULT_GENERATED_ASSETS;
#endif
#ifdef CRATER_DEFAULT_ASSETS
  if (!assets) assets = CRATER_DEFAULT_ASSETS;
#endif
  if (generated && *generated) roots.emplace_back(generated);
  if (assets && *assets) roots.emplace_back(assets);
  return roots;
}

std::vector<std::filesystem::path>& RootList() {
  static std::vector<std::filesystem::path> roots = DefaultRoots();
  return roots;
}

}  // namespace

void Resources::SetRoots(std::vector<std::filesystem::path> roots) {
  RootList() = std::move(roots);
  ClearCache();
}

const std::vector<std::filesystem::path>& Resources::Roots() { return RootList(); }

void Resources::ClearCache() { Cache().clear(); }

std::map<Resources::Key, std::shared_ptr<Resource>, Resources::KeyLess>& Resources::Cache() {
  static std::map<Key, std::shared_ptr<Resource>, KeyLess> cache;
  return cache;
}

}  // namespace engine
