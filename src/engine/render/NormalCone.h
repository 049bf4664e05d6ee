// The spread of a set of face normals: every face normal lies within the angle whose sine is
// `sinSpread` of `axis`. Lets a renderer skip triangles that all face away from the eye.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct NormalCone {
  glm::vec3 axis{0.0f, 0.0f, 1.0f};
  float sinSpread = 0.0f;
  bool usable = false;  // false: the normals spread over 90 degrees or more (or no faces)

  // The cone of the `count` indices' triangles from `first` (faces wind so that
  // cross(b - a, c - a) points outward); unusable when an index is out of range.
  static NormalCone Of(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices,
                       std::size_t first, std::size_t count);
  // Whether cones measured in a mesh's space hold for it placed by `world`: only a uniform scale
  // keeps their angle, and a mirror turns the faces round.
  static bool KeptBy(const glm::mat4& world);
  // True when the eye is behind the plane of every face whose normal lies in the cone, for every
  // point of the sphere around the faces: none of them can be seen from there.
  bool FacesAwayFrom(const glm::vec3& eye, const glm::vec3& centre, float radius) const {
    if (!usable) return false;
    const glm::vec3 away = centre - eye;
    return glm::dot(axis, away) - radius > sinSpread * (glm::length(away) + radius);
  }
};

}  // namespace engine
