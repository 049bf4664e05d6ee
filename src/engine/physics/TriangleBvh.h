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
  // Deeper than any tree the build makes (30 code bits plus log2 of the triangle count).
  static constexpr int kStackSize = 128;

  struct Node {
    glm::vec3 min;
    std::uint32_t rightOrFirst;  // inner node: right child (left is next); leaf: first triangle
    glm::vec3 max;
    std::uint32_t count;  // triangles of a leaf; 0 for an inner node
  };
  struct Triangle {
    glm::vec3 v0, v1, v2;
  };
  // keys: (Morton code << 32 | triangle), sorted, one per entry of triangles.
  void BuildHierarchy(const std::uint64_t* keys);

  std::vector<Node> nodes;
  std::vector<Triangle> triangles;
  std::vector<std::uint32_t> ids;
};

}  // namespace engine
