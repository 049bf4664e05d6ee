#include <gtest/gtest.h>

#include <cstdint>
#include <glm/geometric.hpp>

#include "voxel/PlanetVolume.h"
#include "voxel/SolidCount.h"
#include "voxel/VoxelTestSupport.h"

namespace voxel {
namespace {

using testing::SmallPlanet;
using testing::SmallVolume;
using testing::Strike;

// Solid samples read one by one through the volume's point lookup, apart from the chunk-wise
// count and from the edits' own tally.
std::int64_t SolidSamplesOneByOne(const Volume& volume) {
  const glm::ivec3 n = volume.Grid().SampleCounts();
  std::int64_t solid = 0;
  for (int z = 0; z < n.z; ++z) {
    for (int y = 0; y < n.y; ++y) {
      for (int x = 0; x < n.x; ++x) solid += IsSolid(volume.Get({x, y, z}));
    }
  }
  return solid;
}

// The editor counts a chunk row's rock at once, by sign bits: every sign and both ends of the
// row count, against IsSolid sample by sample.
TEST(CountSolidRowTest, CountsEverySolidSampleOfTheRow) {
  struct Case {
    const char* name;
    Sample (*at)(int x);
  };
  const Case cases[] = {
      {"all empty", [](int) -> Sample { return kEmpty; }},
      {"all solid, the deepest value", [](int) -> Sample { return -128; }},
      {"just solid and just empty by turns", [](int x) -> Sample { return x % 2 ? -1 : 0; }},
      {"the ends only", [](int x) -> Sample { return x == 0 || x == kChunkSize - 1 ? -127 : 127; }},
      {"a ramp through every sign",
       [](int x) -> Sample { return static_cast<Sample>(x * 8 - 128); }},
  };
  for (const Case& c : cases) {
    Sample row[kChunkSize];
    int solid = 0;
    for (int x = 0; x < kChunkSize; ++x) {
      row[x] = c.at(x);
      solid += IsSolid(row[x]);
    }
    EXPECT_EQ(CountSolidRow(row), solid) << c.name;
  }
}

class DestroyedShareTest : public ::testing::Test {
 protected:
  DestroyedShareTest() : planet(SmallVolume(0), SmallPlanet()) {
    planet.Regenerate();
    planet.Finish();
    intact = SolidSamplesOneByOne(planet.Samples());
  }

  glm::vec3 SurfacePoint(const glm::vec3& direction) {
    SurfaceHit hit;
    EXPECT_TRUE(planet.Raycast(direction * 20.0f, -direction, 1000.0f, hit));
    return hit.point;
  }

  // The removed samples as the samples show them, to the voxel, against the kept tally.
  void ExpectTallyMatchesSamples(const char* after) {
    const std::int64_t now = SolidSamplesOneByOne(planet.Samples());
    EXPECT_EQ(planet.Samples().SolidRemoved(), intact - now) << after;
    EXPECT_EQ(CountSolid(planet.Samples()), now) << after;
    const double share = static_cast<double>(std::max<std::int64_t>(intact - now, 0)) / intact;
    EXPECT_NEAR(planet.DestroyedShare(), share, 1e-6) << after;
  }

  PlanetVolume planet;
  std::int64_t intact = 0;
};

TEST_F(DestroyedShareTest, IntactPlanetCountsEverySolidSampleAndNothingRemoved) {
  EXPECT_GT(intact, 0);
  EXPECT_EQ(planet.Samples().PristineSolid(), intact);
  EXPECT_EQ(planet.Samples().SolidRemoved(), 0);
  EXPECT_EQ(planet.DestroyedShare(), 0.0f);
}

// Strikes of every size and every mode, overlapping ones and one that reaches past the
// volume's edge: after each the tally equals what the samples show.
TEST_F(DestroyedShareTest, TallyEqualsTheSamplesAfterEveryKindOfEdit) {
  struct Case {
    const char* name;
    glm::vec3 direction;
    float radius;
    ModifyMode mode;
    float value;
    int depth = kFinestDepth;
  };
  const Case cases[] = {
      {"small strike", {0, 1, 0}, 0.1f, ModifyMode::Empty, 2.0f},
      {"large strike", {1, 0.2f, 0}, 1.2f, ModifyMode::Empty, 2.0f},
      {"into the last hole", {1, 0.25f, 0.05f}, 0.8f, ModifyMode::Empty, 2.0f},
      {"huge, past the edge", {0, 0, 1}, 5.0f, ModifyMode::Empty, 2.0f},
      {"set to empty", {0, -1, 0}, 0.5f, ModifyMode::Set, 1.0f},
      {"set to solid (adds rock)", {-1, 0, 0}, 0.6f, ModifyMode::Set, -1.0f},
      {"add", {-1, -1, 0}, 0.5f, ModifyMode::Add, 3.0f},
      {"subtract", {0, -1, -1}, 0.5f, ModifyMode::Subtract, 3.0f},
      {"coarse cells", {1, 1, 1}, 0.7f, ModifyMode::Empty, 2.0f, 5},
  };
  for (const Case& c : cases) {
    SphereEdit edit = Strike(SurfacePoint(glm::normalize(c.direction)), c.radius);
    edit.mode = c.mode;
    edit.value = c.value;
    edit.depth = c.depth;
    planet.ModifySphere(edit);
    ExpectTallyMatchesSamples(c.name);
  }
  EXPECT_GT(planet.DestroyedShare(), 0.0f);
  EXPECT_LE(planet.DestroyedShare(), 1.0f);
}

TEST_F(DestroyedShareTest, RefusedEditsLeaveTheTallyAlone) {
  planet.ModifySphere(Strike(SurfacePoint({0, 1, 0}), 0.4f));
  const std::int64_t removed = planet.Samples().SolidRemoved();
  ASSERT_GT(removed, 0);
  planet.ModifySphere(Strike(glm::vec3(NAN), 0.4f));
  planet.ModifySphere(Strike(SurfacePoint({1, 0, 0}), -1.0f));
  planet.ModifySphere(Strike(glm::vec3(100.0f), 0.4f));  // outside the volume
  EXPECT_EQ(planet.Samples().SolidRemoved(), removed);
}

TEST_F(DestroyedShareTest, RegenerationZeroesTheTally) {
  planet.ModifySphere(Strike(SurfacePoint({0, 1, 0}), 1.0f));
  ASSERT_GT(planet.DestroyedShare(), 0.0f);
  planet.Regenerate();  // the intact planet at hand: restores only the changed chunks
  EXPECT_EQ(planet.DestroyedShare(), 0.0f);
  EXPECT_EQ(planet.Samples().SolidRemoved(), 0);
  planet.Finish();
  planet.ModifySphere(Strike(SurfacePoint({1, 0, 0}), 0.7f));
  ExpectTallyMatchesSamples("a strike after the reset");

  WorldSettings other = SmallPlanet(9);  // a new planet: generated afresh
  planet.SetWorldSettings(other);
  planet.Regenerate();
  planet.Finish();
  intact = SolidSamplesOneByOne(planet.Samples());
  EXPECT_EQ(planet.Samples().PristineSolid(), intact);
  EXPECT_EQ(planet.DestroyedShare(), 0.0f);
}

}  // namespace
}  // namespace voxel
