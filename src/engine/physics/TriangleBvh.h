// A static bounding-volume hierarchy over a triangle mesh for ray casts and sphere overlaps;
// what mesh colliders are made of. Build once (linear-time Morton ordering, so rebuilding a
// changed mesh is cheap), then query from any thread; queries never allocate.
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

  bool Empty() const { return triangles.empty(); }
  std::size_t TriangleCount() const { return triangles.size(); }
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
  // Deeper than any tree the build makes (30 code bits plus log2 of the triangle count), times
  // the three children a 4-wide node can leave pending.
  static constexpr int kStackSize = 3 * 64 + 4;
  // A child reference: a node index, or a leaf (flag, triangle count - 1, first triangle).
  static constexpr std::uint32_t kLeafFlag = 0x80000000u;
  static constexpr int kCountShift = 28;
  static constexpr std::uint32_t kCountMask = 0x7u;
  static constexpr std::uint32_t kFirstMask = (1u << kCountShift) - 1;
  static constexpr std::uint32_t kNoChild = 0xFFFFFFFFu;

  // Four children's boxes side by side, so one ray tests them together.
  struct Node {
    float minX[4], minY[4], minZ[4];
    float maxX[4], maxY[4], maxZ[4];
    std::uint32_t child[4];
    std::uint32_t count;  // children in use, 2 .. 4
  };
  // Corners index the tree's own copy of the vertices: a third of the size of three positions,
  // so more of many chunks' trees stays in cache.
  struct Triangle {
    std::uint32_t a, b, c;
  };

  // keys: sorted (Morton code << 32 | triangle), one per entry of triangles. Returns the child
  // reference for the range and its bounds.
  std::uint32_t BuildNode(const std::uint64_t* keys, std::uint32_t begin, std::uint32_t end,
                          glm::vec3& min, glm::vec3& max);
  std::uint32_t LeafChild(std::uint32_t begin, std::uint32_t end, glm::vec3& min,
                          glm::vec3& max) const;

  std::vector<Node> nodes;
  std::vector<glm::vec3> vertices;
  std::vector<Triangle> triangles;
  std::vector<std::uint32_t> ids;
  std::uint32_t root = kNoChild;
  glm::vec3 rootMin{0.0f};
  glm::vec3 rootMax{0.0f};
};

}  // namespace engine
