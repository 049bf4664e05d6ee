/*
 * Keeps the list of asset roots and the cache behind Resources::Load, and decides which names and
 * files may be loaded. Locate calls IsGamePath on the bare name before it touches the disk, then
 * IsInsideRoots on the file it found, which also follows links. Either refusal is logged and ends
 * as an empty path.
 */
#include "engine/resources/Resources.h"

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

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
  // A variable set to an empty string still replaces the recorded folder, and so removes that
  // root.
  if (generated && *generated) roots.emplace_back(generated);
  if (assets && *assets) roots.emplace_back(assets);
  return roots;
}

void Refuse(std::string_view path, std::string_view why) {
  Log::Error("Resources: \"" + std::string(path) + "\" is refused: " + std::string(why));
}

std::vector<std::filesystem::path>& RootList() {
  static std::vector<std::filesystem::path> roots = DefaultRoots();
  return roots;
}

}  // namespace

void Resources::SetRoots(std::vector<std::filesystem::path> roots) {
  RootList() = std::move(roots);
  // Cached assets and cached misses both belong to the old roots.
  ClearCache();
}

const std::vector<std::filesystem::path>& Resources::Roots() { return RootList(); }

void Resources::ClearCache() { Cache().clear(); }

bool Resources::IsGamePath(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) {
    Refuse(path, "a resource name has no NUL character");
    return false;
  }
  const std::filesystem::path name(path);
  if (name.has_root_path()) {
    Refuse(path, "a resource name is a path inside the asset folders, not an absolute path");
    return false;
  }
  for (const std::filesystem::path& part : name) {
    // Compared part by part: "a/../b" is refused, but "a..b" is an ordinary name.
    if (part == "..") {
      Refuse(path, "a resource name may not step out of its folder with \"..\"");
      return false;
    }
  }
  return true;
}

bool Resources::IsInsideRoots(const std::filesystem::path& file, std::string_view path) {
  std::error_code ec;
  const std::filesystem::path realFile = std::filesystem::canonical(file, ec);
  if (ec) {
    Refuse(path, "its file " + file.string() + " cannot be resolved (" + ec.message() + ")");
    return false;
  }
  for (const std::filesystem::path& root : Roots()) {
    const std::filesystem::path realRoot = std::filesystem::canonical(root, ec);
    // A root that cannot be resolved, for example a missing folder, is skipped and the others
    // still count.
    if (ec) continue;
    // With root /a, the file /a/b/c gives "b/c" and /x/c gives "../x/c"; an empty result means
    // there is no relative path at all.
    const std::filesystem::path relative = realFile.lexically_relative(realRoot);
    if (!relative.empty() && *relative.begin() != "..") return true;
  }
  Refuse(path, "it resolves to \"" + realFile.string() + "\", outside the asset folders");
  return false;
}

std::map<Resources::Key, std::shared_ptr<Resource>, Resources::KeyLess>& Resources::Cache() {
  static std::map<Key, std::shared_ptr<Resource>, KeyLess> cache;
  return cache;
}

}  // namespace engine
