/*
 * Measures how far the face normals of an index range spread, and whether a placement preserves
 * that. Of goes over the triangles twice: first it sums their area-weighted normals into an axis,
 * then it finds the face tilted furthest from it. An early return leaves the cone unusable.
 */
#include "engine/render/NormalCone.h"

#include <algorithm>
#include <cmath>

namespace engine {

NormalCone NormalCone::Of(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices,
                          std::size_t first, std::size_t count) {
  NormalCone cone;
  const std::size_t n = positions.size();
  const std::size_t end = std::min(indices.size(), first + count);
  glm::vec3 sum(0.0f);
  for (std::size_t i = first; i + 2 < end; i += 3) {
    if (indices[i] >= n || indices[i + 1] >= n || indices[i + 2] >= n) return cone;
    const glm::vec3 a = positions[indices[i]];
    sum += glm::cross(positions[indices[i + 1]] - a, positions[indices[i + 2]] - a);
  }
  const float length = glm::length(sum);
  // Negated so that a NaN length is refused too. Faces that cancel out, as on a closed surface,
  // also end here.
  if (!(length > 1e-12f)) return cone;
  const glm::vec3 axis = sum / length;
  float minCos = 1.0f;
  for (std::size_t i = first; i + 2 < end; i += 3) {
    const glm::vec3 a = positions[indices[i]];
    const glm::vec3 face = glm::cross(positions[indices[i + 1]] - a, positions[indices[i + 2]] - a);
    const float area = glm::length(face);
    if (area > 0.0f) minCos = std::min(minCos, glm::dot(face, axis) / area);
  }
  // Rounding may tilt a face a hair beyond what was measured.
  minCos -= 1e-4f;
  // At 90 degrees or more the sine no longer identifies the angle. Below that, a cosine of 0.8
  // gives a sine of 0.6.
  if (minCos <= 0.0f) return cone;
  cone.axis = axis;
  cone.sinSpread = std::sqrt(std::max(0.0f, 1.0f - minCos * minCos));
  cone.usable = true;
  return cone;
}

bool NormalCone::KeptBy(const glm::mat4& world) {
  const glm::vec3 x(world[0]), y(world[1]), z(world[2]);
  const float sx = glm::length(x), sy = glm::length(y), sz = glm::length(z);
  return std::abs(sx - sy) <= 1e-3f * sx && std::abs(sx - sz) <= 1e-3f * sx && glm::dot(glm::cross(x, y), z) > 0.0f;
}

}  // namespace engine
