// Loads assets by their extension-less resource path ("Pack/ExcelData/Weapon_Item"), searching
// the resource roots in order (the build's generated root first, then assets/). Results are
// cached; a missing resource is null, silently. A name is a game path inside the roots: an absolute
// name, a ".." step or a file that resolves outside every root (a link) is refused with a log line
// and loads as null like a missing one.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/resources/Resource.h"

namespace engine {

class Resources {
 public:
  // Roots searched in order. Default: $CRATER_GENERATED_ASSETS then $CRATER_ASSETS when set,
  // otherwise the folders the build recorded.
  static void SetRoots(std::vector<std::filesystem::path> roots);
  static const std::vector<std::filesystem::path>& Roots();

  // The first existing file for the path with one of the extensions, or empty (also for a refused
  // name).
  static std::filesystem::path Locate(std::string_view path, const auto& extensions) {
    if (!IsGamePath(path)) return {};
    for (const std::filesystem::path& root : Roots()) {
      for (const char* ext : extensions) {
        std::filesystem::path file = root / (std::string(path) + ext);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        return IsInsideRoots(file, path) ? file : std::filesystem::path{};
      }
    }
    return {};
  }
  // Relative, without ".." and without NUL; logs the refusal.
  static bool IsGamePath(std::string_view path);

  // T provides `static constexpr const char* kExtensions[]` and
  // `static std::shared_ptr<T> LoadFile(const std::filesystem::path&)`.
  template <class T>
  static std::shared_ptr<T> Load(std::string_view path) {
    const KeyView view{std::type_index(typeid(T)), path};
    if (auto it = Cache().find(view); it != Cache().end()) {
      return std::static_pointer_cast<T>(it->second);
    }
    std::shared_ptr<T> loaded;
    if (std::filesystem::path file = Locate(path, T::kExtensions); !file.empty()) {
      loaded = T::LoadFile(file);
      if (loaded) loaded->path = std::string(path);
    }
    Cache()[Key{view.first, std::string(path)}] = loaded;  // misses are cached too: a missing asset stays missing for the run
    return loaded;
  }

  // Drops every cached asset (tests that change files between loads).
  static void ClearCache();

 private:
  using Key = std::pair<std::type_index, std::string>;
  using KeyView = std::pair<std::type_index, std::string_view>;
  // Compares stored keys with views, so a cache hit builds no string.
  struct KeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return KeyView(a.first, a.second) < KeyView(b.first, b.second);
    }
  };
  static std::map<Key, std::shared_ptr<Resource>, KeyLess>& Cache();
  // Whether `file` (found for `path`) resolves inside one of the roots; logs the refusal.
  static bool IsInsideRoots(const std::filesystem::path& file, std::string_view path);
};

}  // namespace engine
