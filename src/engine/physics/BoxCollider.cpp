/*
 * Answers ray and sphere queries against an oriented box by taking the query into the box's local
 * frame, working there relative to center, and giving the result in world space.
 */
#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Transform.h"

namespace engine {

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  // Slab test in the box's local frame, where it is axis-aligned.
  const glm::mat4 toLocal = transform->WorldToLocalMatrix();
  const glm::vec3 o = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f)) - center;
  // w = 0 keeps translation out of a direction. It is left unnormalized so that t still measures
  // world distance.
  const glm::vec3 d = glm::vec3(toLocal * glm::vec4(ray.direction, 0.0f));
  const glm::vec3 half = size * 0.5f;
  // Starting at 0 ignores entries behind the origin; a ray that starts inside keeps nearAxis at -1
  // and hits at distance 0.
  float tNear = 0.0f, tFar = std::numeric_limits<float>::max();
  int nearAxis = -1;
  float nearSign = 0.0f;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this slab never crosses its faces, so it can only hit if it starts between
    // them.
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < -half[i] || o[i] > half[i]) return false;
      continue;
    }
    // With half 1, o 5 and d -1, t0 is 6 and t1 is 4; the swap makes 4 the entry, through the +
    // face.
    float t0 = (-half[i] - o[i]) / d[i], t1 = (half[i] - o[i]) / d[i];
    float sign = -1.0f;
    if (t0 > t1) {
      std::swap(t0, t1);
      sign = 1.0f;
    }
    if (t0 > tNear) {
      tNear = t0;
      nearAxis = i;
      nearSign = sign;
    }
    tFar = std::min(tFar, t1);
    if (tNear > tFar) return false;
  }
  // The local and world rays share their parameter, and the world direction is unit length.
  const float distance = tNear;
  if (distance > maxDistance) return false;
  hit.distance = distance;
  hit.point = ray.GetPoint(distance);
  glm::vec3 localNormal(0.0f);
  if (nearAxis >= 0) localNormal[nearAxis] = nearSign;
  hit.normal = nearAxis >= 0 ? glm::normalize(transform->TransformDirection(localNormal)) : -ray.direction;
  return true;
}

bool BoxCollider::OverlapSphere(const glm::vec3& centre, float radius) const {
  const glm::vec3 local = transform->InverseTransformPoint(centre) - center;
  const glm::vec3 half = size * 0.5f;
  const glm::vec3 closestLocal = glm::clamp(local, -half, half);
  const glm::vec3 closestWorld = transform->TransformPoint(closestLocal + center);
  const glm::vec3 d = closestWorld - centre;
  return glm::dot(d, d) <= radius * radius;
}

}  // namespace engine
