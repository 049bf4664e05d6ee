/*
 * Checks that VoxelPoint shifts a point along a normal and snaps it to the sample or cell centre
 * of the requested depth, first against worked positions and then, through OnGrid, for a spread of
 * points.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "voxel/VoxelGrid.h"

namespace voxel {
namespace {

// Tests whether a point, in sample units, is offset plus a whole multiple of step on every axis,
// within a thousandth of a step.
bool OnGrid(const VoxelGrid& grid, const glm::vec3& local, float step, float offset) {
  const glm::vec3 s = (grid.ToSampleSpace(local) - offset) / step;
  return glm::all(glm::lessThan(glm::abs(s - glm::round(s)), glm::vec3(1e-3f)));
}

TEST(VoxelGrid, VoxelPointMovesAlongTheNormalAndSnaps) {
  const VoxelGrid grid(glm::ivec3(8), 1.0f / 16.0f);
  const float voxel = grid.VoxelSize();
  struct Case {
    const char* name;
    glm::vec3 point;
    glm::vec3 normal;
    // Counted in voxels along the normalised normal. In the first case y = 6.02 moves by -0.5 / 16
    // to 5.98875, which is 95.82 voxels and snaps to 96, giving 6.0. A normal of length 9 used as
    // it stands would end at 5.75.
    float offset;
    int depth;
    glm::vec3 expected;
  } cases[] = {
      {"half a voxel into the surface",
       {0.30f, 6.02f, -1.01f},
       {0, 1, 0},
       -0.5f,
       7,
       {0.3125f, 6.0f, -1.0f}},
      {"normal need not be unit",
       {0.30f, 6.02f, -1.01f},
       {0, 9, 0},
       -0.5f,
       7,
       {0.3125f, 6.0f, -1.0f}},
      {"a whole voxel outward", {0.0f, 0.0f, 2.0f}, {0, 0, 1}, 1.0f, 7, {0.0f, 0.0f, 2.0f + voxel}},
      {"zero normal only snaps",
       {0.01f, -0.01f, 0.04f},
       {0, 0, 0},
       -0.5f,
       7,
       {0.0f, 0.0f, 0.0625f}},
      {"depth 6 snaps to 2-voxel cell centres",
       {0.0f, 0.0f, 0.0f},
       {0, 0, 0},
       0.0f,
       6,
       {0.5f * voxel, 0.5f * voxel, 0.5f * voxel}},
      {"too fine a depth is clamped",
       {0.30f, 6.02f, -1.01f},
       {0, 1, 0},
       -0.5f,
       12,
       {0.3125f, 6.0f, -1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const glm::vec3 p = grid.VoxelPoint(c.point, c.normal, c.offset, c.depth);
    EXPECT_NEAR(p.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(p.z, c.expected.z, 1e-5f);
  }
  // Any point lands on a sample at depth 7 and on a 4-sample cell centre at depth 5.
  for (float t = 0.0f; t < 6.0f; t += 0.37f) {
    const glm::vec3 point(std::sin(t) * 5, std::cos(t * 1.3f) * 5, t - 3);
    EXPECT_TRUE(OnGrid(grid, grid.VoxelPoint(point, {1, 2, 3}, -0.5f, 7), 1.0f, 0.0f));
    // Four samples 4k to 4k + 3 have their centre at 4k + 1.5, hence step 4 and offset 1.5.
    EXPECT_TRUE(OnGrid(grid, grid.VoxelPoint(point, {1, 2, 3}, -0.5f, 5), 4.0f, 1.5f));
  }
}

}  // namespace
}  // namespace voxel
