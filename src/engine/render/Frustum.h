// The six planes of a view volume, taken from a projection x view matrix, for culling.
#pragma once

#include <array>

#include <glm/glm.hpp>

namespace engine {

class Frustum {
 public:
  explicit Frustum(const glm::mat4& cullingMatrix);
  // False only when the sphere is wholly outside.
  bool IntersectsSphere(const glm::vec3& centre, float radius) const;

 private:
  std::array<glm::vec4, 6> planes;  // normalised, inside where dot(n, p) + d >= 0
};

}  // namespace engine
