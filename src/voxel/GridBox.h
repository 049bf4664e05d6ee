// An inclusive box of integer sample (or chunk) coordinates; empty when min exceeds max.
#pragma once

#include <algorithm>
#include <climits>
#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace voxel {

// The defaults form an empty box that the first Add() replaces: adding (3, 4, 5) makes both
// corners (3, 4, 5).
struct GridBox {
  glm::ivec3 min{INT_MAX};
  glm::ivec3 max{INT_MIN};

  bool Empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }

  void Add(const glm::ivec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }

  void Add(const GridBox& other) {
    // A box inverted on one axis only would still stretch the other two.
    if (other.Empty()) return;
    min = glm::min(min, other.min);
    max = glm::max(max, other.max);
  }

  // Boxes that do not meet give an empty result: 0..3 and 5..8 become min 5, max 3.
  GridBox Intersect(const GridBox& other) const {
    return {glm::max(min, other.min), glm::min(max, other.max)};
  }

  bool Contains(const glm::ivec3& p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y &&
           p.z <= max.z;
  }

  bool operator==(const GridBox&) const = default;
};

}  // namespace voxel
