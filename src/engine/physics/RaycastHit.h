// What a ray cast found: the point, the surface normal there, the distance along the ray and
// the collider that was hit.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Object.h"

namespace engine {

class Collider;

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  float distance = 0.0f;
  Ref<Collider> collider;
};

}  // namespace engine
