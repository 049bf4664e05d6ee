/*
 * Keeps one list of registered colliders and runs every query as a linear pass over it, testing
 * the layer mask before the shape. The list holds plain pointers and owns nothing, so a collider
 * must be removed before it is destroyed.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace engine {
namespace {

// The enabled colliders on active objects; they add and remove themselves on enable and disable.
std::vector<Collider*>& Live() {
  static std::vector<Collider*> colliders;
  return colliders;
}

bool InMask(const Collider& c, std::uint32_t mask) {
  const int layer = c.gameObject->layer;
  // The range check comes first because shifting by a negative count or by 32 and more is
  // undefined. Layer 3 tests mask bit 8.
  return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

}  // namespace

void Physics::Add(Collider* collider) {
  std::vector<Collider*>& live = Live();
  // Adding twice keeps one entry, so an overlap query can't report a collider twice.
  if (std::find(live.begin(), live.end(), collider) == live.end()) live.push_back(collider);
}

void Physics::Remove(Collider* collider) { std::erase(Live(), collider); }

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      std::uint32_t layerMask, RaycastHit& hit) {
  const float length = glm::length(direction);
  // The negated comparisons also reject NaN, which would pass a plain <= 0 test.
  if (!(length > 0.0f) || !std::isfinite(length) || !(maxDistance > 0.0f)) return false;
  const Ray ray{origin, direction / length};
  float reach = std::min(maxDistance, kMaxRayDistance);
  bool found = false;
  RaycastHit candidate;
  for (Collider* collider : Live()) {
    if (!InMask(*collider, layerMask)) continue;
    if (collider->Raycast(ray, reach, candidate) && candidate.distance <= reach) {
      // Each hit shortens the reach for the rest: after hits at 10 and then 7, one at 8 is
      // refused. At equal distance the later collider wins.
      reach = candidate.distance;
      candidate.collider = collider;
      hit = candidate;
      found = true;
    }
  }
  return found;
}

void Physics::OverlapSphere(const glm::vec3& centre, float radius, std::uint32_t layerMask,
                            std::vector<Collider*>& out) {
  // Cleared before the radius check, so a negative or NaN radius leaves no old results.
  out.clear();
  if (!(radius >= 0.0f)) return;
  for (Collider* collider : Live()) {
    if (InMask(*collider, layerMask) && collider->OverlapSphere(centre, radius)) out.push_back(collider);
  }
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& centre, float radius, std::uint32_t layerMask) {
  std::vector<Collider*> out;
  OverlapSphere(centre, radius, layerMask, out);
  return out;
}

}  // namespace engine
