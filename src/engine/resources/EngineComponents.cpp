#include "engine/resources/EngineComponents.h"

#include "engine/core/Transform.h"
#include "engine/resources/ComponentRegistry.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry) {
  // Local placement, as a template's "transform" writes it.
  registry.Register<Transform>("Transform")
      .Field("position", &Transform::SetLocalPosition)
      .Field("rotation", &Transform::SetLocalRotation)
      .Field("scale", &Transform::SetLocalScale);
}

}  // namespace engine
