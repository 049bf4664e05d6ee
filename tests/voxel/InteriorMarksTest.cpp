// The mesher's interior marks: a vertex is cut rock exactly when it lies inside the intact
// surface, the reduced render meshes keep the marks of the vertices they keep, and a reset
// leaves no mark behind.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "voxel/PlanetVolume.h"
#include "voxel/VoxelTestSupport.h"

namespace voxel {
namespace {

constexpr float kRadius = 3.0f;

PlanetVolume& SmoothPlanet(PlanetVolume& planet) {
  WorldSettings world;
  world.radius = kRadius;
  world.mountainHeight = 0.0f;
  world.valleyDepth = 0.0f;
  world.craterCount = 0;
  planet.SetWorldSettings(world);
  planet.Regenerate();
  planet.Finish();
  return planet;
}

struct MarkCount {
  int marked = 0;
  int unmarked = 0;
  int wrong = 0;  // marked well outside the cut, or unmarked well inside the intact sphere
};

// On a smooth sphere the intact surface is |p| = radius, so a vertex is cut rock when it lies
// clearly below it; a band of a voxel either side of the threshold is left unjudged.
MarkCount CountMarks(const std::vector<const ChunkMesh*>& meshes, float voxel) {
  MarkCount count;
  for (const ChunkMesh* mesh : meshes) {
    for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
      const bool marked = !mesh->interior.empty() && mesh->interior[i] != 0;
      const float depth = kRadius - glm::length(mesh->positions[i]);
      (marked ? count.marked : count.unmarked) += 1;
      if (marked && depth < 0.25f * voxel - voxel) ++count.wrong;
      if (!marked && depth > 0.25f * voxel + voxel) ++count.wrong;
    }
  }
  return count;
}

TEST(InteriorMarks, CutRockIsMarkedTheIntactSurfaceIsNotAndAResetClearsTheMarks) {
  PlanetVolume planet(testing::SmallVolume(0));
  SmoothPlanet(planet);
  const float voxel = planet.Grid().VoxelSize();
  const MarkCount intact = CountMarks(testing::LiveMeshes(planet), voxel);
  EXPECT_EQ(intact.marked, 0) << "nothing is cut on the intact planet";
  for (const ChunkMesh* mesh : testing::LiveMeshes(planet)) EXPECT_TRUE(mesh->interior.empty());

  const struct {
    glm::vec3 centre;
    float radius;
  } strikes[] = {{{0.0f, 0.0f, -kRadius}, 1.0f}, {{kRadius, 0.0f, 0.0f}, 0.4f}, {{0.0f, 2.0f, 2.0f}, 0.7f}};
  for (const auto& strike : strikes) ASSERT_NE(planet.ModifySphere(testing::Strike(strike.centre, strike.radius)), 0u);
  planet.Finish();
  const MarkCount struck = CountMarks(testing::LiveMeshes(planet), voxel);
  EXPECT_EQ(struck.wrong, 0);
  // The three bowls' walls: the deep one alone has over a thousand vertices at this voxel size.
  EXPECT_GT(struck.marked, 1000);
  EXPECT_GT(struck.unmarked, struck.marked) << "most of the sphere is untouched";
  for (int chunk = 0; chunk < planet.ChunkCount(); ++chunk) {
    const ChunkSurface& surface = planet.Surface(chunk);
    if (!surface.mesh) continue;
    SCOPED_TRACE(chunk);
    EXPECT_TRUE(testing::IsReductionOf(*surface.renderMesh, *surface.mesh, voxel)) << "reduced with its marks";
  }
  EXPECT_EQ(CountMarks(testing::LiveRenderMeshes(planet), voxel).wrong, 0);

  planet.Regenerate();
  planet.Finish();
  EXPECT_EQ(CountMarks(testing::LiveMeshes(planet), voxel).marked, 0) << "the reset planet is intact again";
  EXPECT_EQ(CountMarks(testing::LiveRenderMeshes(planet), voxel).marked, 0);
}

}  // namespace
}  // namespace voxel
