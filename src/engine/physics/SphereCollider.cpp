/*
 * Answers both queries in world space from a centre and radius derived from the transform on each
 * call, so moving or scaling the object needs no update here.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

glm::vec3 SphereCollider::WorldCenter() const { return transform->TransformPoint(center); }

float SphereCollider::WorldRadius() const {
  const glm::vec3 s = glm::abs(transform->LossyScale());
  // Scale (1, 2, -3) with radius 0.5 gives 1.5.
  return radius * std::max({s.x, s.y, s.z});
}

bool SphereCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  const glm::vec3 c = WorldCenter();
  const float r = WorldRadius();
  const glm::vec3 m = ray.origin - c;
  const float b = glm::dot(m, ray.direction);
  const float q = glm::dot(m, m) - r * r;
  if (q > 0.0f && b > 0.0f) return false;  // outside and pointing away
  // Solves t² + 2bt + q = 0. With the centre 5 ahead and r = 1, b is -5, q is 24, disc is 1 and t
  // is 4.
  const float disc = b * b - q;
  if (disc < 0.0f) return false;
  const float t = std::max(0.0f, -b - std::sqrt(disc));  // a ray starting inside hits at its origin
  if (t > maxDistance) return false;
  hit.distance = t;
  hit.point = ray.GetPoint(t);
  const glm::vec3 outward = hit.point - c;
  // At the exact centre there is no outward direction to normalize, so the normal faces back along
  // the ray.
  hit.normal = glm::length(outward) > 1e-12f ? glm::normalize(outward) : -ray.direction;
  return true;
}

bool SphereCollider::OverlapSphere(const glm::vec3& centre, float r) const {
  const float reach = WorldRadius() + r;
  const glm::vec3 d = centre - WorldCenter();
  return glm::dot(d, d) <= reach * reach;
}

}  // namespace engine
