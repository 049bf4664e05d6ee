// Ray and overlap queries against the live chunk colliders of a volume, in its local space:
// a small 8-wide tree over the chunks' bounds (grouped in Morton order of the chunk grid, one
// octant per level) leads each query to the chunks it can touch, nearest first. Queries never
// allocate.
#pragma once

#include <array>
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/physics/TriangleBvh.h"
#include "voxel/VoxelGrid.h"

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
  explicit SurfaceColliders(const VoxelGrid& grid);

  // Replaces a chunk's collider (null removes it); Rebuild() afterwards, before querying.
  void Set(int chunk, std::shared_ptr<const engine::TriangleBvh> collider);
  void Rebuild();

  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
               SurfaceHit& hit) const;
  bool OverlapSphere(const glm::vec3& centre, float radius) const;

 private:
  // A child reference: a node index, or a chunk with the leaf flag set.
  static constexpr std::uint32_t kLeafFlag = 0x80000000u;
  // Children per node: the eight octants of a Morton prefix, so a ray passes few levels.
  static constexpr int kWidth = 8;
  // All but one child pending per level; each level takes three bits of a 32-bit Morton code.
  static constexpr int kStackSize = (kWidth - 1) * 12 + kWidth;

  struct Node {
    std::array<float, kWidth> minX, minY, minZ, maxX, maxY, maxZ;
    std::array<std::uint32_t, kWidth> child;
    std::uint32_t count;
  };

  std::vector<std::shared_ptr<const engine::TriangleBvh>> colliders;
  std::vector<std::uint32_t> mortonOrder;  // chunk indices sorted by the Morton code of their cell
  std::vector<std::uint32_t> mortonCode;   // in the same order
  std::vector<Node> nodes;
  // Rebuild's working lists, kept so that a rebuild after every strike reuses their storage.
  std::vector<std::uint32_t> level, levelCode;
  std::vector<glm::vec3> levelMin, levelMax;
  std::uint32_t root = 0;
  bool empty = true;
};

}  // namespace voxel
