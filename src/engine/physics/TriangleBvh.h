// A static bounding-volume hierarchy over a triangle mesh for ray casts and sphere overlaps;
// what mesh colliders are made of. Built in linear time (Morton order, up to 24 children per
// node and up to eight triangles per leaf, tested four at a time with SSE), so rebuilding a
// changed mesh is cheap; then queried from any thread without allocating. Rays are watertight:
// one passing through an edge or corner shared by triangles always hits one of them.
#pragma once

#include <array>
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
  static constexpr int kLeafSize = 8;
  // A leaf never straddles two of the cells that the top bits of the Morton codes name: with seven
  // bits, the mesh's box cut in quarters along each axis and those halved once more. Cells that
  // small keep a planet chunk's leaves compact, so fewer of them lie across a ray in vain.
  static constexpr int kLeafCellBits = 7;
  // Children per node: a wide tree is shallow, and a ray meets fewer cache misses on its way down.
  // With 24, a planet chunk's few hundred leaves hang one node below the root, so a ray reaches a
  // leaf after one miss instead of two. Hit masks keep one bit per child in an int.
  static constexpr int kWidth = 24;
  static_assert(kWidth % 4 == 0 && kWidth < 31);
  // All but one child pending per level. Every level splits its leaves at a lower bit of their
  // 64-bit keys (Morton code, then position), so a path has at most 64 levels.
  static constexpr int kStackSize = (kWidth - 1) * 64 + kWidth;
  // A child reference: a leaf index with the leaf flag set, or a node's first quad and its
  // child count (less one) in the low kCountBits.
  static constexpr std::uint32_t kLeafFlag = 0x80000000u;
  static constexpr std::uint32_t kNoChild = 0xFFFFFFFFu;
  static constexpr std::uint32_t kNoTriangle = 0xFFFFFFFFu;
  static constexpr int kCountBits = 5;
  static_assert(kWidth <= 1 << kCountBits);
  static constexpr int kQuadsPerNode = kWidth / 4;
  // A tree has at most 1.25 quads per leaf (a node of c children takes ceil(c / 4) quads and
  // there are fewer nodes than leaves), so every quad index fits beside the count.
  static constexpr std::size_t kMaxLeaves = (std::size_t{1} << (31 - kCountBits)) / 2;

  // Four children of a node: their boxes side by side, so one ray tests them together. A node is
  // the run of quads its children fill (most have only a few), so it takes no more room than
  // they need; the last quad's spare lanes hold an inverted box and are masked by the count.
  struct alignas(16) Quad {
    Quad() {}  // filled in by the build; nothing to clear first
    float minX[4], minY[4], minZ[4];
    float maxX[4], maxY[4], maxZ[4];
    std::uint32_t child[4];
  };
  // Up to kLeafSize triangles, one per lane (corner, axis, lane), tested four at a time; an
  // unused lane repeats one point and never hits. The input triangle of each lane rides along,
  // so a hit needs no further memory.
  struct alignas(64) Leaf {
    Leaf() {}  // filled in by the build; nothing to clear first
    float v0[3][kLeafSize];
    float v1[3][kLeafSize];
    float v2[3][kLeafSize];
    std::uint32_t id[kLeafSize];
  };
  struct BuildScratch;

  static int ChildCount(std::uint32_t node) {
    return static_cast<int>(node & ((1u << kCountBits) - 1)) + 1;
  }
  static int QuadsOf(std::uint32_t node) { return (ChildCount(node) + 3) / 4; }

  void MakeLeaves(BuildScratch& scratch, std::span<const glm::vec3> positions,
                  std::span<const std::uint32_t> indices);
  std::uint32_t SplitLeaves(BuildScratch& scratch);
  void BuildNode(BuildScratch& scratch, std::uint32_t index, std::uint32_t split);
  void PackNodes(BuildScratch& scratch);

  // The root node's copy sits in the object itself, next to what every query reads first, so
  // entering a tree costs one cache miss rather than two.
  std::array<Quad, kQuadsPerNode> rootQuads;
  std::vector<Quad> quads;
  std::vector<Leaf> leaves;
  std::size_t triangleCount = 0;
  std::uint32_t root = kNoChild;
  glm::vec3 rootMin{0.0f};
  glm::vec3 rootMax{0.0f};
};

}  // namespace engine
