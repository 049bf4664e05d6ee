// A sphere around the object's position (scaled by its largest world scale).
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  glm::vec3 center{0.0f};  // local offset; default the object's origin
  float radius = 0.5f;     // local radius; default 0.5

  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
  bool OverlapSphere(const glm::vec3& centre, float r) const override;

  glm::vec3 WorldCenter() const;
  float WorldRadius() const;
};

}  // namespace engine
