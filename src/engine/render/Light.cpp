/*
 * Enabled lights join a shared list and leave it when disabled; Main answers the list's front, or
 * null when it is empty.
 */
#include "engine/render/Light.h"

#include "engine/core/Transform.h"
#include "engine/render/ActiveList.h"

namespace engine {

Light* Light::Main() {
  const auto& lights = ActiveList<Light>::Items();
  return lights.empty() ? nullptr : lights.front();
}

glm::vec3 Light::Direction() const { return transform->Forward(); }

void Light::OnEnable() { ActiveList<Light>::Add(this); }
void Light::OnDisable() { ActiveList<Light>::Remove(this); }

}  // namespace engine
