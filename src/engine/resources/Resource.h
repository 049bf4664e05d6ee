// Base of every loadable asset (template, texture, sprite, audio clip, material, raw bytes).
// Assets are shared, cached for the run, and never scene objects.
#pragma once

#include <string>

namespace engine {

class Resource {
 public:
  virtual ~Resource() = default;
  // The resource path it was loaded from ("Prefab/Weapon/Missile"), empty for run-time assets.
  std::string path;
};

}  // namespace engine
