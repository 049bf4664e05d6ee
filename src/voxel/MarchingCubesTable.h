// Marching-cubes cases for the 256 corner sign patterns, derived from one face rule (on a face
// whose diagonal corners are solid, the solid corners stay apart) so that neighbouring cells
// always agree and the surface closes. Each case lists its surface polygons as triangles over
// the cell's 12 edges; a polygon that crosses one face twice is fanned around its centroid
// instead, which keeps every surface edge shared by exactly two triangles.
//
// Corner i sits at (i & 1, i >> 1 & 1, i >> 2 & 1); a set bit of the case marks a solid corner.
// Edge e runs along axis e / 4 from the corner whose offsets on the other two axes (in axis
// order) are e & 1 and e >> 1 & 1. Triangles wind counter-clockwise seen from the empty side.
#pragma once

#include <array>
#include <cstdint>
#include <glm/vec3.hpp>

namespace voxel {

class MarchingCubesTable {
 public:
  static constexpr int kMaxTriangles = 12;
  static constexpr int kMaxFanCycles = 2;

  struct FanCycle {
    std::uint8_t length = 0;
    std::array<std::uint8_t, 12> edges{};
  };

  struct Case {
    std::uint8_t triangleCount = 0;
    std::array<std::uint8_t, 3 * kMaxTriangles> triangles{};
    std::uint8_t fanCount = 0;  // polygons fanned around their centroid
    std::array<FanCycle, kMaxFanCycles> fans{};
  };

  static const MarchingCubesTable& Get();

  const Case& ForCase(int signs) const { return cases[signs]; }
  static int EdgeAxis(int edge) { return edge >> 2; }
  // Offset of the edge's lower corner inside the cell.
  static glm::ivec3 EdgeOrigin(int edge);

 private:
  MarchingCubesTable();
  std::array<Case, 256> cases{};
};

}  // namespace voxel
