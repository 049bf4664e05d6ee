// Ray and overlap queries against the live chunk colliders of a volume, in its local space:
// a small tree over the chunks' bounds leads each query to the chunks it can touch, nearest
// first. Queries never allocate.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/physics/TriangleBvh.h"

namespace voxel {

struct SurfaceHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // unit, pointing out of the solid
  float distance = 0.0f;   // along the ray, in units of the ray direction's length
  int chunk = -1;
  std::uint32_t triangle = 0;  // in that chunk's mesh
};

class SurfaceColliders {
 public:
  explicit SurfaceColliders(int chunkCount);

  // Replaces a chunk's collider (null removes it); Rebuild() afterwards, before querying.
  void Set(int chunk, std::shared_ptr<const engine::TriangleBvh> collider);
  void Rebuild();

  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
               SurfaceHit& hit) const;
  bool OverlapSphere(const glm::vec3& centre, float radius) const;

 private:
  struct Node {
    glm::vec3 min;
    std::int32_t right;  // inner node: right child (left is next); leaf: -1 - chunk
    glm::vec3 max;
    std::int32_t pad;
  };

  void BuildRange(std::vector<int>& chunks, int begin, int end);

  std::vector<std::shared_ptr<const engine::TriangleBvh>> colliders;
  std::vector<Node> nodes;
};

}  // namespace voxel
