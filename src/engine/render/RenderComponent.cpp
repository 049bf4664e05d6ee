#include "engine/render/RenderComponent.h"

namespace engine {

std::shared_ptr<Material> RenderComponent::material() {
  if (!sharedMaterial) return nullptr;
  // A new shared material assigned after cloning gets its own copy again.
  if (sharedMaterial != instance) {
    instance = sharedMaterial->Clone();
    sharedMaterial = instance;
  }
  return instance;
}

}  // namespace engine
