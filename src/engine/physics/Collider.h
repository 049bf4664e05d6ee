// Base of every shape the physics queries see. A collider takes part while its object is active
// and it is enabled, on its object's layer; subclasses answer the two queries in world space.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider : public Component {
 public:
  // Nearest hit along the ray within maxDistance (direction is unit length).
  virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;
  // True when the shape has a point within `radius` of `centre`.
  virtual bool OverlapSphere(const glm::vec3& centre, float radius) const = 0;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
