#include "engine/resources/Resources.h"

#include <cstdlib>

namespace engine {
namespace {

std::vector<std::filesystem::path> DefaultRoots() {
  std::vector<std::filesystem::path> roots;
  if (const char* generated = std::getenv("CRATER_GENERATED_ASSETS")) roots.emplace_back(generated);
  if (const char* assets = std::getenv("CRATER_ASSETS")) roots.emplace_back(assets);
  if (roots.empty()) {
#ifdef CRATER_DEFAULT_GENERATED_ASSETS
    roots.emplace_back(CRATER_DEFAULT_GENERATED_ASSETS);
#endif
#ifdef CRATER_DEFAULT_ASSETS
    roots.emplace_back(CRATER_DEFAULT_ASSETS);
#endif
  }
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

std::map<Resources::Key, std::shared_ptr<Resource>>& Resources::Cache() {
  static std::map<Key, std::shared_ptr<Resource>> cache;
  return cache;
}

}  // namespace engine
