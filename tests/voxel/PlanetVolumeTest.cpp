/*
 * Steps one small PlanetVolume through edits, rebuilds, regenerations and ray queries, and checks
 * what it reports at each stage. An edit changes the samples at once, but rays keep meeting the
 * old surface until a round of jobs, started by one Update and committed by a later one, goes
 * live; Finish carries pending work through to the end. Many checks therefore depend on where they
 * stand between ModifySphere, Update and Finish, and moving a call changes what is tested. The
 * fixture hands each of its tests a planet that is already generated, while the worker-count test
 * builds its own.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "voxel/PlanetVolume.h"
#include "voxel/VoxelTestSupport.h"

namespace voxel {
namespace {

using testing::SmallPlanet;
using testing::SmallVolume;
using testing::Strike;

// A small planet whose work runs inside Update(), so each test steps it frame by frame.
class PlanetVolumeTest : public ::testing::Test {
 protected:
  PlanetVolumeTest() : planet(SmallVolume(0), SmallPlanet()) {
    // Registered before the first Regenerate so that generation is counted too: every fixture test
    // starts with loads at 1, and one regeneration brings it to 2.
    planet.SetLoadCompleteCallback([this] { ++loads; });
    planet.Regenerate();
    planet.Finish();
  }

  // Where a ray from far out towards the centre meets the surface.
  glm::vec3 SurfacePoint(const glm::vec3& direction) { return voxel::testing::SurfacePoint(planet, direction); }

  PlanetVolume planet;
  // Stops counting once a test registers a callback of its own, because a new registration
  // replaces this one.
  int loads = 0;
};

TEST_F(PlanetVolumeTest, RayAfterTheRebuildGoesIntoTheHoleAndHitsItsWall) {
  // Despite its name this points outward from the planet's centre; rays into the rock travel along
  // -down.
  const glm::vec3 down = glm::normalize(glm::vec3(0.3f, 0.9f, 0.2f));
  const glm::vec3 top = SurfacePoint(down);
  const float radius = 0.5f;
  ASSERT_NE(planet.ModifySphere(Strike(top, radius)), 0u);
  SurfaceHit before;
  ASSERT_TRUE(planet.Raycast(down * 20.0f, -down, 1000.0f, before));
  EXPECT_NEAR(glm::distance(before.point, top), 0.0f, 1e-4f) << "not live before Update";
  planet.Finish();
  // Straight down the middle: the hole's floor, one radius below the old surface.
  SurfaceHit centre;
  ASSERT_TRUE(planet.Raycast(down * 20.0f, -down, 1000.0f, centre));
  EXPECT_NEAR(glm::distance(centre.point, top), radius, 0.08f);
  // Slanted into the hole: it passes the old surface and stops on the wall.
  const glm::vec3 side = glm::normalize(glm::cross(down, glm::vec3(0, 0, 1)));
  // Starts 2 above the surface and 0.8 to one side, and crosses the old surface 0.2 past the
  // middle on the other side. It moves half a unit sideways per unit of depth, so on a flat
  // surface it would meet the 0.5 sphere about 0.34 deep and 0.37 off the middle, on the wall and
  // not the floor.
  const glm::vec3 origin = top + down * 2.0f + side * 0.8f;
  const glm::vec3 direction = glm::normalize(top - side * 0.2f - origin);
  SurfaceHit wall;
  ASSERT_TRUE(planet.Raycast(origin, direction, 1000.0f, wall));
  EXPECT_NEAR(glm::distance(wall.point, top), radius, 0.08f);
  EXPECT_GT(glm::dot(wall.point - top, -down), 0.0f) << "below the old surface";
  // The strike is centred on top, so a wall normal should point roughly back at it; 0.7 leaves
  // about 45 degrees for the roughness of the mesh.
  EXPECT_GT(glm::dot(wall.normal, glm::normalize(top - wall.point)), 0.7f)
      << "wall faces into the hole";
}

// Inside-ness follows the samples at once, before the rebuild: what boring weapons rely on.
TEST_F(PlanetVolumeTest, InsideRockFollowsAnEditBeforeItsSurfaceIsRebuilt) {
  const glm::vec3 down = glm::normalize(glm::vec3(0.3f, 0.9f, 0.2f));
  const glm::vec3 top = SurfacePoint(down);
  EXPECT_TRUE(planet.IsInsideRock(top - down * 0.3f));
  EXPECT_FALSE(planet.IsInsideRock(top + down * 0.3f));
  EXPECT_FALSE(planet.IsInsideRock(glm::vec3(500.0f))) << "outside the sampled box";
  // Centred 0.3 deep with radius 0.5, the sphere reaches about 0.8 below the surface, so the point
  // at 1.2 lies 0.4 beyond it and must stay rock.
  ASSERT_NE(planet.ModifySphere(Strike(top - down * 0.3f, 0.5f)), 0u);
  EXPECT_FALSE(planet.IsInsideRock(top - down * 0.3f)) << "the carved point is empty at once";
  EXPECT_TRUE(planet.IsInsideRock(top - down * 1.2f)) << "rock beyond the sphere stays";
}

// The game's rays: the surface query with the rock solid, also under a placement and across an
// edit whose surface is not rebuilt yet.
TEST_F(PlanetVolumeTest, SolidRayHitsAtItsStartInsideRockAndIsTheSurfaceRayElsewhere) {
  const glm::vec3 down = glm::normalize(glm::vec3(0.3f, 0.9f, 0.2f));
  const glm::vec3 top = SurfacePoint(down);
  // Both points sit 0.3 from the surface, so of the rays heading in from above, the 0.6 one
  // reaches it and the 0.1 one ends short.
  const glm::vec3 below = top - down * 0.3f, above = top + down * 0.3f;
  const glm::vec3 sideways = glm::normalize(glm::cross(down, glm::vec3(0, 0, 1)));
  struct Case {
    const char* name;
    glm::vec3 origin;
    glm::vec3 direction;
    float maxDistance;
  } cases[] = {
      {"inside, heading out", below, down, 1000},
      {"inside, heading in", below, -down * 3.0f, 0.6f},
      {"inside, ray too short for any surface", below, sideways, 0.01f},
      {"above, heading in", above, -down, 0.6f},
      {"above, too short", above, -down, 0.1f},
      {"outside the sampled box", down * 20.0f, -down, 1000},
      {"the centre", glm::vec3(0.0f), down, 1000},
  };
  const auto check = [&](const char* when) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(when) + ": " + c.name);
      const glm::vec3 origin(planet.LocalToWorld() * glm::vec4(c.origin, 1.0f));
      // The mat3 leaves out the translation, which must not bend a direction, but keeps the scale.
      // Under the 1.5 placement the ray is therefore not of unit length, and the expected normal
      // below has to normalise it.
      const glm::vec3 direction = glm::mat3(planet.LocalToWorld()) * c.direction;
      SurfaceHit solid, surface;
      const bool hit = planet.RaycastSolid(origin, direction, c.maxDistance, solid);
      if (planet.IsInsideRock(origin)) {
        ASSERT_TRUE(hit);
        EXPECT_EQ(solid.distance, 0.0f);
        EXPECT_EQ(solid.point, origin);
        EXPECT_NEAR(glm::distance(solid.normal, -glm::normalize(direction)), 0.0f, 1e-6f);
        // A hit at the start lies on no triangle, so there is no chunk to name.
        EXPECT_EQ(solid.chunk, -1);
        continue;
      }
      // Outside rock both queries must agree exactly, misses included, hence the plain equality on
      // distance and point.
      ASSERT_EQ(hit, planet.Raycast(origin, direction, c.maxDistance, surface));
      if (!hit) continue;
      EXPECT_EQ(solid.distance, surface.distance);
      EXPECT_EQ(solid.point, surface.point);
      EXPECT_EQ(solid.chunk, surface.chunk);
    }
  };
  ASSERT_TRUE(planet.IsInsideRock(below));
  ASSERT_FALSE(planet.IsInsideRock(above));
  check("intact");
  // Scaled by 1.5, the 0.3 gap above the surface becomes 0.45 in the world, still within 0.6 and
  // beyond 0.1, so the cases keep their meaning.
  planet.SetLocalToWorld(glm::scale(glm::translate(glm::mat4(1.0f), {3, -2, 1}), glm::vec3(1.5f)));
  check("placed");
  planet.SetLocalToWorld(glm::mat4(1.0f));
  ASSERT_NE(planet.ModifySphere(Strike(below, 0.5f)), 0u);
  // From here the start below is empty although the old surface is still live, so its cases move
  // to the comparison with Raycast.
  ASSERT_FALSE(planet.IsInsideRock(below));
  check("carved, not rebuilt");
  planet.Finish();
  check("carved and rebuilt");
}

TEST_F(PlanetVolumeTest, CarvedPlanetIsClosedAcrossChunkBorders) {
  const glm::vec3 targets[] = {{0, 0, 1}, {1, 0, 0}, {0.05f, 1, 0.02f}, {-1, -1, 1}, {0.5f, -1, 0}};
  const float radii[] = {0.3f, 1.0f, 0.5f, 0.8f, 0.3f};
  // No Update runs between the strikes, so each SurfacePoint still reads the intact surface and
  // all five holes are rebuilt together by the Finish below.
  for (int i = 0; i < 5; ++i)
    planet.ModifySphere(Strike(SurfacePoint(glm::normalize(targets[i])), radii[i]));
  planet.Finish();
  const testing::EdgeReport report = testing::CheckClosed(testing::LiveMeshes(planet));
  // Without a minimum, an empty mesh would pass the two checks that follow.
  EXPECT_GT(report.triangles, 50000u);
  EXPECT_EQ(report.badEdges, 0u);
  EXPECT_EQ(report.degenerate, 0u);
}

TEST_F(PlanetVolumeTest, RegenerationRestoresThePristineVolumeAndRebuildsOnlyWhatChanged) {
  // The loop further down runs while loads is 1, so any other count here would skip it.
  ASSERT_EQ(loads, 1);
  const std::uint64_t intactHash = testing::SurfaceHash(planet);
  const std::uint64_t intactFullHash = testing::SurfaceHash(planet, false);
  std::set<int> touched;
  const std::uint64_t jobsBefore = planet.Stats().jobsDispatched;
  for (const glm::vec3& d : {glm::vec3(0, 0, 1), glm::vec3(1, 0.1f, 0), glm::vec3(0, -1, 0.2f)}) {
    planet.ModifySphere(Strike(SurfacePoint(glm::normalize(d)), 0.4f));
    while (planet.IsBusy()) {
      planet.Update();
      touched.insert(planet.SwappedChunks().begin(), planet.SwappedChunks().end());
    }
  }
  const std::uint64_t strikeJobs = planet.Stats().jobsDispatched - jobsBefore;
  ASSERT_GT(planet.Samples().ModifiedChunkCount(), 0);

  planet.Regenerate();
  std::set<int> rebuilt;
  int updates = 0;
  // Stops at the very Update that completes the load, so the full surface can be checked before
  // any later work. The limit of 10 turns a load that never completes into a failed check instead
  // of an endless loop.
  while (loads == 1 && updates++ < 10) {
    planet.Update();
    rebuilt.insert(planet.SwappedChunks().begin(), planet.SwappedChunks().end());
  }
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(planet.Samples().ModifiedChunkCount(), 0);
  // A planet that was never struck is the reference: the restored samples must equal it chunk by
  // chunk, not merely produce a similar surface.
  PlanetVolume fresh(SmallVolume(0), SmallPlanet());
  fresh.Regenerate();
  fresh.Finish();
  for (int i = 0; i < planet.ChunkCount(); ++i) {
    ASSERT_TRUE(planet.Samples().Chunk(i) == fresh.Samples().Chunk(i)) << "chunk " << i;
  }
  // Live as the intact planet for rays at the load-complete; drawn as it once the follow-up
  // reductions are in.
  EXPECT_EQ(testing::SurfaceHash(planet, false), intactFullHash);
  planet.Finish();
  EXPECT_EQ(testing::SurfaceHash(planet), intactHash);
  EXPECT_FALSE(rebuilt.empty());
  for (int chunk : rebuilt)
    EXPECT_TRUE(touched.count(chunk)) << "rebuilt untouched chunk " << chunk;
  // What remains after taking off the earlier jobs and the strikes' own is the cost of the
  // regeneration, which may not exceed that of the strikes it undoes.
  EXPECT_LE(planet.Stats().jobsDispatched - jobsBefore - strikeJobs, strikeJobs);
  for (int i = 0; i < 5; ++i) planet.Update();
  EXPECT_EQ(loads, 2) << "fires once per regeneration";
}

TEST_F(PlanetVolumeTest, LoadCompleteFiresOnceInsideUpdateAndANewRegistrationReplacesTheOld) {
  const std::uint64_t seedFive = testing::SurfaceHash(planet);
  int first = 0, second = 0;
  planet.SetLoadCompleteCallback([&] { ++first; });
  planet.Regenerate();
  EXPECT_EQ(first, 0) << "not before Update";
  // Swapped while the load is still pending: the completion goes to whichever callback is
  // registered when Update fires it, so first stays at 0.
  planet.SetLoadCompleteCallback([&] { ++second; });
  for (int i = 0; i < 5; ++i) planet.Update();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  planet.SetWorldSettings(SmallPlanet(9));
  planet.Regenerate();
  planet.Finish();
  EXPECT_EQ(second, 2);
  EXPECT_NE(testing::SurfaceHash(planet), seedFive) << "another seed, another planet";
}

TEST_F(PlanetVolumeTest, EditsWhileARoundRunsCoalesceIntoOneMoreJobPerChunk) {
  const glm::vec3 top = SurfacePoint({0, 0, 1});
  planet.ModifySphere(Strike(top, 0.3f));
  planet.Update();  // starts a round; its jobs wait for the next Update
  const std::uint64_t firstRound = planet.Stats().jobsDispatched;
  for (int i = 1; i <= 5; ++i) planet.ModifySphere(Strike(top + glm::vec3(0.02f * i, 0, 0), 0.3f));
  planet.Update();  // commits the first round, starts one more over the chunks changed since
  const std::uint64_t secondRound = planet.Stats().jobsDispatched;
  planet.Finish();
  EXPECT_GT(firstRound, 0u);
  // Up to eight chunks meet at a corner, so this allows one job for each of them, however many of
  // the five edits touched it.
  EXPECT_LE(secondRound - firstRound, 8u);
  // The second round already holds all five edits, so Finish has nothing further to dispatch.
  EXPECT_EQ(planet.Stats().jobsDispatched, secondRound);
}

TEST_F(PlanetVolumeTest, ARoundMadeStaleByARegenerationIsDropped) {
  const glm::vec3 top = SurfacePoint({0, 0, 1});
  planet.ModifySphere(Strike(top, 0.5f));
  planet.Update();  // the hole's round is in flight
  // The round in flight was built from the carved samples, which this call resets; committing it
  // would show a hole the samples no longer have.
  planet.Regenerate();
  planet.Update();  // it finishes stale and must not show
  EXPECT_EQ(planet.Stats().roundsDropped, 1u);
  EXPECT_NEAR(glm::distance(SurfacePoint({0, 0, 1}), top), 0.0f, 1e-4f);
  planet.Finish();
  EXPECT_NEAR(glm::distance(SurfacePoint({0, 0, 1}), top), 0.0f, 1e-4f);
  EXPECT_EQ(loads, 2);
}

TEST(PlanetVolumeDeterminism, SurfaceDoesNotDependOnWorkerCount) {
  std::vector<std::uint64_t> hashes;
  // Each pass builds a planet with its own number of workers, from none, where the work runs
  // inside Update, up to eight.
  for (int workers : {0, 1, 3, 8}) {
    PlanetVolume planet(SmallVolume(workers), SmallPlanet());
    planet.Regenerate();
    planet.Finish();
    for (int i = 0; i < 6; ++i) {
      // The fixed 0.4 keeps the vector from being zero and puts every strike on the +Z side, while
      // sine and cosine spread them out.
      const glm::vec3 d = glm::normalize(glm::vec3(std::sin(i * 1.7f), std::cos(i * 2.3f), 0.4f));
      SurfaceHit hit;
      ASSERT_TRUE(planet.Raycast(d * 20.0f, -d, 1000.0f, hit));
      planet.ModifySphere(Strike(hit.point, 0.3f + 0.1f * i));
      // Updating only after strikes 1, 3 and 5 mixes edits with rounds still under way. Their
      // timing may vary with the workers, but the surface after Finish may not.
      if (i % 2) planet.Update();
    }
    planet.Finish();
    hashes.push_back(testing::SurfaceHash(planet));
  }
  EXPECT_EQ(hashes[0], hashes[1]);
  EXPECT_EQ(hashes[0], hashes[2]);
  EXPECT_EQ(hashes[0], hashes[3]);
}

TEST_F(PlanetVolumeTest, RayCasesAgainstTheLiveSurface) {
  const glm::vec3 top = SurfacePoint({0, 0, 1});
  // Distance from the centre to the surface along +Z, so a ray starting at z = 20 travels 20 -
  // above to reach it. A limit of 19 - above ends one unit short, and 20.01 - above passes it by
  // 0.01.
  const float above = glm::length(top);
  struct Case {
    const char* name;
    glm::vec3 origin;
    glm::vec3 direction;
    float maxDistance;
    bool hits;
    float distance;
  } cases[] = {
      {"miss: points away", {0, 0, 20}, {0, 0, 1}, 1000, false, 0},
      {"miss: long ray through empty space", {0, 50, 20}, {1, 0, 0}, 1000, false, 0},
      {"hit", {0, 0, 20}, {0, 0, -1}, 1000, true, 20 - above},
      {"hit: direction is normalised", {0, 0, 20}, {0, 0, -7}, 1000, true, 20 - above},
      {"start inside: leaves through the surface", {0, 0, 0}, {0, 0, 1}, 1000, true, above},
      {"max distance: ends short", {0, 0, 20}, {0, 0, -1}, 19 - above, false, 0},
      {"max distance: reaches", {0, 0, 20}, {0, 0, -1}, 20.01f - above, true, 20 - above},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SurfaceHit hit;
    ASSERT_EQ(planet.Raycast(c.origin, c.direction, c.maxDistance, hit), c.hits);
    if (!c.hits) continue;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_GE(hit.chunk, 0);
    // Every hit in the table is on the +Z side, also the one reached from the centre, whose normal
    // must still point outward and not back at the ray's start.
    EXPECT_GT(hit.normal.z, 0.5f) << "outward normal";
  }
  // The first sphere dips 0.1 below the surface point; the second, centred 0.5 above it, stays 0.3
  // clear.
  EXPECT_TRUE(planet.OverlapSphere(top + glm::vec3(0, 0, 0.1f), 0.2f));
  EXPECT_FALSE(planet.OverlapSphere(top + glm::vec3(0, 0, 0.5f), 0.2f));
  EXPECT_FALSE(planet.OverlapSphere({0, 0, 0}, 1.0f)) << "deep inside touches no surface";
}

TEST_F(PlanetVolumeTest, PlacementMovesQueriesAndEdits) {
  const glm::vec3 localTop = SurfacePoint({0, 0, 1});
  // The scale applies first, then the move: a local point p lands at 2p + (10, 0, 0), which puts
  // the local top at x = 10 and twice its height.
  const glm::mat4 place = glm::scale(glm::translate(glm::mat4(1.0f), {10, 0, 0}), glm::vec3(2.0f));
  planet.SetLocalToWorld(place);
  SurfaceHit hit;
  ASSERT_TRUE(planet.Raycast({10, 0, 40}, {0, 0, -1}, 1000, hit));
  EXPECT_NEAR(hit.point.z, 2.0f * localTop.z, 1e-3f);
  EXPECT_NEAR(hit.point.x, 10.0f, 1e-3f);
  planet.ModifySphere(Strike(hit.point, 1.0f));  // world radius 1 is 0.5 in the volume
  planet.Finish();
  SurfaceHit after;
  ASSERT_TRUE(planet.Raycast({10, 0, 40}, {0, 0, -1}, 1000, after));
  EXPECT_NEAR(hit.point.z - after.point.z, 1.0f, 0.1f);
  const glm::vec3 snapped = planet.VoxelPoint(hit.point, {0, 0, 1}, -0.5f, 7);
  const glm::vec3 local = glm::vec3(glm::inverse(place) * glm::vec4(snapped, 1.0f));
  // Back in local space the point must lie on a grid of 1/16 steps, so sixteen times its z is a
  // whole number: 5.9375 gives 95.
  EXPECT_NEAR(local.z * 16.0f, std::round(local.z * 16.0f), 1e-3f);
  EXPECT_LT(local.z, localTop.z);
}

TEST_F(PlanetVolumeTest, InvalidModificationWarnsAndChangesNothing) {
  // Has to exist before the edit, or the warning would be logged with nothing capturing it.
  engine::LogCapture log;
  SphereEdit bad = Strike(SurfacePoint({0, 0, 1}), -1.0f);
  EXPECT_EQ(planet.ModifySphere(bad), 0u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "sphere modification ignored"), 1);
  EXPECT_EQ(planet.Samples().ModifiedChunkCount(), 0);
  EXPECT_FALSE(planet.IsBusy());
}

TEST_F(PlanetVolumeTest, SurfaceMaterialChangesWhenTheNextRebuildGoesLive) {
  // Only the identity of the pointers is compared, so plain ints can serve as materials.
  auto rock = std::make_shared<int>(1), ice = std::make_shared<int>(2);
  planet.SetSurfaceMaterial(rock);
  planet.Update();
  EXPECT_EQ(planet.SurfaceMaterial(), rock) << "nothing pending: at once";
  planet.ModifySphere(Strike(SurfacePoint({0, 0, 1}), 0.5f));
  // Set with an edit pending, so it is held back: the first Update starts the round, and the
  // second puts the new surface and the new material live together.
  planet.SetSurfaceMaterial(ice);
  planet.Update();  // round started, not yet live
  EXPECT_EQ(planet.SurfaceMaterial(), rock);
  planet.Update();
  EXPECT_EQ(planet.SurfaceMaterial(), ice);
}

}  // namespace
}  // namespace voxel
