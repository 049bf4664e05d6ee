// A chunk rebuilt after strikes names the surface it replaces and a box around what changed:
// every triangle that is new, or gone, lies inside that box, so a renderer keeping a picture of
// the old surface may draw again only there.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "voxel/PlanetVolume.h"
#include "voxel/VoxelTestSupport.h"

namespace voxel {
namespace {

struct Corner {
  glm::vec3 position;
  glm::vec3 normal;
  std::uint8_t interior;
  bool operator<(const Corner& o) const {
    const int by = std::memcmp(this, &o, offsetof(Corner, interior));
    return by != 0 ? by < 0 : interior < o.interior;
  }
};
using Triangle = std::array<Corner, 3>;

// Triangles by what they draw, each turned to start at its least corner (winding kept).
std::set<Triangle> Triangles(const ChunkMesh& mesh) {
  std::set<Triangle> out;
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    Triangle tri;
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t i = mesh.indices[t + k];
      tri[k] = {mesh.positions[i], mesh.normals[i], mesh.interior.empty() ? std::uint8_t{0} : mesh.interior[i]};
    }
    std::rotate(tri.begin(), std::min_element(tri.begin(), tri.end()), tri.end());
    out.insert(tri);
  }
  return out;
}

bool Inside(const Triangle& tri, const ChunkMesh& mesh) {
  return std::all_of(tri.begin(), tri.end(), [&](const Corner& c) {
    return glm::all(glm::greaterThanEqual(c.position, mesh.changedMin)) && glm::all(glm::lessThanEqual(c.position, mesh.changedMax));
  });
}

class ChangedRegionTest : public ::testing::Test {
 protected:
  ChangedRegionTest() : planet(testing::SmallVolume(0), testing::SmallPlanet()) {
    planet.Regenerate();
    planet.Finish();
  }
  glm::vec3 SurfacePoint(const glm::vec3& direction) { return testing::SurfacePoint(planet, direction); }
  std::vector<std::shared_ptr<const ChunkMesh>> Live() const {
    std::vector<std::shared_ptr<const ChunkMesh>> meshes;
    for (int c = 0; c < planet.ChunkCount(); ++c) meshes.push_back(planet.Surface(c).mesh);
    return meshes;
  }
  // Every rebuilt chunk against the surface it replaced; returns how many boxes were checked.
  int ExpectChangesInsideTheirBoxes(const std::vector<std::shared_ptr<const ChunkMesh>>& before) {
    int checked = 0;
    for (int c = 0; c < planet.ChunkCount(); ++c) {
      const std::shared_ptr<const ChunkMesh>& now = planet.Surface(c).mesh;
      if (!now || !before[c] || now == before[c]) continue;
      SCOPED_TRACE(c);
      EXPECT_EQ(now->changedFrom, before[c]->Id()) << "names the surface it replaced";
      const std::set<Triangle> old = Triangles(*before[c]), fresh = Triangles(*now);
      int outside = 0;
      for (const Triangle& tri : fresh) outside += !old.count(tri) && !Inside(tri, *now);
      for (const Triangle& tri : old) outside += !fresh.count(tri) && !Inside(tri, *now);
      EXPECT_EQ(outside, 0) << "triangles new or gone outside the changed box";
      ++checked;
    }
    return checked;
  }

  PlanetVolume planet;
};

TEST_F(ChangedRegionTest, AStrikeChangesTheSurfaceOnlyInsideTheBoxItNames) {
  const auto before = Live();
  ASSERT_NE(planet.ModifySphere(testing::Strike(SurfacePoint({0.2f, 1.0f, 0.1f}), 0.6f)), 0u);
  planet.Update();
  planet.Update();
  EXPECT_GT(ExpectChangesInsideTheirBoxes(before), 0);
  // The box is the strike's neighbourhood, not the chunk.
  for (int c : planet.SwappedChunks()) {
    const ChunkMesh& mesh = *planet.Surface(c).mesh;
    EXPECT_LT(glm::length(mesh.changedMax - mesh.changedMin), 2.0f * glm::length(2.0f * mesh.BoundsExtents())) << c;
  }
}

TEST_F(ChangedRegionTest, StrikesAwayFromEachOtherAndOneDuringARoundAreAllInside) {
  auto before = Live();
  planet.ModifySphere(testing::Strike(SurfacePoint({0.0f, 1.0f, 0.0f}), 0.4f));
  planet.ModifySphere(testing::Strike(SurfacePoint({0.3f, 1.0f, 0.3f}), 0.4f));
  planet.Update();  // both go into one round
  planet.ModifySphere(testing::Strike(SurfacePoint({0.1f, 1.0f, -0.2f}), 0.5f));  // while it runs
  planet.Update();  // the first round goes live, the next starts
  EXPECT_GT(ExpectChangesInsideTheirBoxes(before), 0);
  before = Live();
  planet.Update();
  EXPECT_GT(ExpectChangesInsideTheirBoxes(before), 0);
}

// A reset rebuilds only the struck chunks, and names where; a planet generated afresh names
// nothing, since anything may have changed.
TEST_F(ChangedRegionTest, AResetNamesTheStruckRegionANewPlanetNothing) {
  planet.ModifySphere(testing::Strike(SurfacePoint({0.0f, 0.0f, 1.0f}), 0.6f));
  planet.Finish();
  const auto struck = Live();
  planet.Regenerate();
  planet.Finish();
  EXPECT_GT(ExpectChangesInsideTheirBoxes(struck), 0);
  planet.SetWorldSettings(testing::SmallPlanet(6));
  planet.Regenerate();
  planet.Finish();
  int rebuilt = 0;
  for (int c = 0; c < planet.ChunkCount(); ++c) {
    const auto& mesh = planet.Surface(c).mesh;
    if (!mesh) continue;
    ++rebuilt;
    EXPECT_EQ(mesh->changedFrom, 0u) << c;
  }
  EXPECT_GT(rebuilt, 0);
}

}  // namespace
}  // namespace voxel
