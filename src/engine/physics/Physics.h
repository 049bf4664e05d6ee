// Scene queries over the live colliders: the nearest ray hit and the colliders near a point,
// both filtered by a layer mask (bit n = layer n).
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

class Physics {
 public:
  static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
  // Longest ray a query follows: picking rays into empty space end here.
  static constexpr float kMaxRayDistance = 100000.0f;

  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      std::uint32_t layerMask, RaycastHit& hit);
  static bool Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask, RaycastHit& hit) {
    return Raycast(ray.origin, ray.direction, maxDistance, layerMask, hit);
  }
  // Colliders that have a point within `radius` of `centre`, appended to `out` (cleared first).
  static void OverlapSphere(const glm::vec3& centre, float radius, std::uint32_t layerMask,
                            std::vector<Collider*>& out);
  static std::vector<Collider*> OverlapSphere(const glm::vec3& centre, float radius, std::uint32_t layerMask);

 private:
  friend class Collider;
  static void Add(Collider* collider);
  static void Remove(Collider* collider);
};

}  // namespace engine
