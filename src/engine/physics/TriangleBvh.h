// A static bounding-volume hierarchy over a triangle mesh for ray casts and sphere overlaps;
// what mesh colliders are made of. Built in linear time (Morton order, four children and four
// triangles per node, tested together with SSE), so rebuilding a changed mesh is cheap; then
// queried from any thread without allocating. Rays are watertight: one passing through an edge
// or corner shared by triangles always hits one of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/vec3.hpp>
#include <span>
#include <vector>

namespace engine {

struct TriangleRayHit {
  // Ray parameter of the hit: origin + distance * direction (a distance when the direction
  // is a unit vector).
  float distance = 0.0f;
  glm::vec3 normal{0.0f};      // unit, on the side the triangle winds counter-clockwise
  std::uint32_t triangle = 0;  // index of the triangle in the build input
  float u = 0.0f;              // barycentric weights of the second and third vertex
  float v = 0.0f;
};

class TriangleBvh {
 public:
  // Triangles whose indices fall outside the positions are left out.
  void Build(std::span<const glm::vec3> positions, std::span<const std::uint32_t> indices);

  bool Empty() const { return triangleCount == 0; }
  std::size_t TriangleCount() const { return triangleCount; }
  glm::vec3 BoundsMin() const;
  glm::vec3 BoundsMax() const;
  std::size_t Bytes() const;

  // Nearest hit with 0 <= distance <= maxDistance, on either side of the triangles. The
  // direction need not be a unit vector; a zero or non-finite ray hits nothing.
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
               TriangleRayHit& hit) const;
  // True when some triangle has a point within the radius of the centre.
  bool OverlapSphere(const glm::vec3& centre, float radius) const;

 private:
  static constexpr int kLeafSize = 4;
  // Three pending children per level of a 4-ary tree over up to 2^32 triangles.
  static constexpr int kStackSize = 3 * 16 + 4;
  // A child reference: a node index, or a leaf index with the leaf flag set.
  static constexpr std::uint32_t kLeafFlag = 0x80000000u;
  static constexpr std::uint32_t kNoChild = 0xFFFFFFFFu;
  static constexpr std::uint32_t kNoTriangle = 0xFFFFFFFFu;

  // Four children's boxes side by side, so one ray tests them together.
  struct Node {
    Node() {}  // filled in by the build; nothing to clear first
    float minX[4], minY[4], minZ[4];
    float maxX[4], maxY[4], maxZ[4];
    std::uint32_t child[4];
    std::uint32_t count;  // children in use, 2 .. 4
  };
  // Up to four triangles, one per lane (corner, axis, lane), tested together; an unused lane
  // repeats one point and never hits.
  struct Leaf {
    Leaf() {}  // filled in by the build; nothing to clear first
    float v0[3][4];
    float v1[3][4];
    float v2[3][4];
  };
  struct BuildScratch;

  void BuildLevels(BuildScratch& scratch, int codeBits);

  // The root node's copy sits in the object itself, next to what every query reads first, so
  // entering a tree costs one cache miss rather than two.
  Node rootNode;
  std::vector<Node> nodes;
  std::vector<Leaf> leaves;
  std::vector<std::uint32_t> ids;  // four per leaf: input triangle of each lane
  std::size_t triangleCount = 0;
  std::uint32_t root = kNoChild;
  glm::vec3 rootMin{0.0f};
  glm::vec3 rootMax{0.0f};
};

}  // namespace engine
