// Base of the components that draw with a material. `sharedMaterial` is the asset as loaded,
// shared with every other user; material() swaps in a private copy on first access so changes
// made through it touch only this renderer.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

class RenderComponent : public Component {
 public:
  std::shared_ptr<Material> sharedMaterial;  // default none: the renderer draws nothing

  // This renderer's own material (cloned from sharedMaterial once); null without a material.
  std::shared_ptr<Material> material();

 private:
  std::shared_ptr<Material> instance;
};

}  // namespace engine
