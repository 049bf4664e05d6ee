// An oriented box in the object's local frame.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  glm::vec3 center{0.0f};  // local offset; default the object's origin
  glm::vec3 size{1.0f};    // local size; default a unit cube

  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
  bool OverlapSphere(const glm::vec3& centre, float radius) const override;
};

}  // namespace engine
