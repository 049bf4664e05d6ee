// Helpers for tests of the shipped content: the template files of a resource folder, and their
// JSON for checks that need no component registration.
#pragma once

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"

namespace content {

// Resource paths ("Prefab/Effect/Boom_Big") of every template in `folder` under the resource roots.
inline std::set<std::string> TemplatesIn(const std::string& folder) {
  std::set<std::string> paths;
  for (const std::filesystem::path& root : engine::Resources::Roots()) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root / folder, ec)) {
      if (entry.path().extension() == ".prefab") paths.insert(folder + "/" + entry.path().stem().string());
    }
  }
  return paths;
}

inline nlohmann::json ReadTemplateJson(const std::string& path) {
  std::ifstream in(engine::Resources::Locate(path, engine::Template::kExtensions));
  return nlohmann::json::parse(in, nullptr, false);
}

}  // namespace content
