/*
 * Applies sphere edits to a small generated ball and checks the volume sample by sample. The
 * fixture builds a fresh grid and volume for each test, so no edit carries over from one test to
 * the next. Tests that must show what an edit left alone flatten the volume into a list before and
 * after it and compare the two. Tests that run several edits in a loop put the intact chunks back
 * between rounds where a round relies on the original ball. Expected chunk counts follow from
 * where a sphere lies relative to the planes through the volume's centre, which separate the
 * chunks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "voxel/VolumeEditor.h"
#include "voxel/VoxelTestSupport.h"
#include "voxel/WorldGenerator.h"

namespace voxel {
namespace {

// A plain ball of radius 1.5 in a 2³-chunk volume; the volume's centre is a corner of all
// eight chunks.
class VolumeEditorTest : public ::testing::Test {
 protected:
  // With mountains, valleys and craters all set to nothing, the surface stays at radius 1.5, so
  // the tests can place strikes by plain coordinates: a point at z = 1.45 is just under the
  // surface and one at z = 1.8 is in the air.
  VolumeEditorTest() : grid(glm::ivec3(2), 1.0f / 16.0f), volume(grid) {
    WorldSettings ball;
    ball.radius = 1.5f;
    ball.mountainHeight = 0.0f;
    ball.valleyDepth = 0.0f;
    ball.craterCount = 0;
    const WorldGenerator generator(grid, ball);
    std::vector<std::shared_ptr<const ChunkSamples>> chunks;
    for (int i = 0; i < grid.ChunkCount(); ++i) {
      chunks.push_back(
          std::make_shared<const ChunkSamples>(generator.GenerateChunk(grid.ChunkCoord(i))));
    }
    volume.InstallPristine(chunks);
  }

  // Lists every sample with x running fastest, then y, then z, so sample (x, y, z) sits at x + n.x
  // * (y + n.y * z). Tests that walk the list with a running index must nest their loops in the
  // same order.
  std::vector<Sample> Snapshot() const {
    std::vector<Sample> all;
    const glm::ivec3 n = grid.SampleCounts();
    for (int z = 0; z < n.z; ++z) {
      for (int y = 0; y < n.y; ++y) {
        for (int x = 0; x < n.x; ++x) all.push_back(volume.Get({x, y, z}));
      }
    }
    return all;
  }

  // Must stay declared before volume: members are built in declaration order, and volume is built
  // from grid.
  VoxelGrid grid;
  Volume volume;
};

// Point queries read each chunk's samples through a table kept beside the chunks; it must follow
// every change of them: copy on first write, a chunk folded to one value, a restore.
TEST_F(VolumeEditorTest, SampleLookupsFollowEveryChangeOfTheChunks) {
  const glm::ivec3 n = grid.SampleCounts();
  // What the chunks themselves hold, read without the table.
  const auto truth = [&](const glm::ivec3& s) {
    // The range check has to come before the division, which rounds towards zero: sample -1 would
    // otherwise land in chunk 0 with a negative local coordinate. Outside the volume the expected
    // answer is empty.
    if (glm::any(glm::lessThan(s, glm::ivec3(0))) || glm::any(glm::greaterThanEqual(s, n))) {
      return kEmpty;
    }
    const glm::ivec3 chunk = s / kChunkSize;
    const glm::ivec3 local = s - chunk * kChunkSize;
    return volume.Chunk(grid.ChunkIndex(chunk)).Get(local.x, local.y, local.z);
  };
  // Cells inside a chunk, on its borders and corners, at and beyond the volume's edges.
  std::vector<glm::ivec3> bases;
  // Chunks are 32 samples wide, so a cell based at 31 takes corners from two chunks on that axis,
  // one at -1 has a corner on either side of the volume's edge, and one at 64 lies wholly outside.
  // The 13 values on three axes give 2197 cells.
  const int coords[] = {-2, -1, 0, 5, 17, 30, 31, 32, 33, 47, 62, 63, 64};
  for (int z : coords) {
    for (int y : coords) {
      for (int x : coords) bases.emplace_back(x, y, z);
    }
  }
  const auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    int mismatches = 0;
    for (const glm::ivec3& base : bases) {
      Sample corners[8];
      volume.GetCell(base, corners);
      for (int i = 0; i < 8; ++i) {
        // Corner i is offset by its bits, x lowest: corner 5 is one step along x and z. GetCell
        // must fill its array in this order.
        const glm::ivec3 s = base + glm::ivec3(i & 1, (i >> 1) & 1, (i >> 2) & 1);
        mismatches += corners[i] != truth(s);
        mismatches += volume.Get(s) != truth(s);
      }
    }
    EXPECT_EQ(mismatches, 0);
  };
  check("intact");
  // Across four chunks, near the surface: dense copies of the shared intact chunks.
  const SphereEdit across = testing::Strike(glm::vec3(0.0f, 0.0f, 1.45f), 0.6f);
  ASSERT_GT(VolumeEditor::ApplySphere(volume, across).samplesChanged, 0);
  ASSERT_EQ(volume.ModifiedChunkCount(), 4);
  check("struck");
  // Emptying the whole volume folds every chunk to a single value, handing its array back.
  const SphereEdit everything = testing::Strike(glm::vec3(0.0f), 10.0f);
  ASSERT_GT(VolumeEditor::ApplySphere(volume, everything).samplesChanged, 0);
  for (int i = 0; i < grid.ChunkCount(); ++i) {
    ASSERT_TRUE(volume.Chunk(i).IsUniform()) << "chunk " << i;
  }
  check("emptied");
  // Rock set into the middle of one chunk takes an array back that another chunk gave up.
  SphereEdit fill = testing::Strike(glm::vec3(-1.0f), 0.4f);
  fill.mode = ModifyMode::Set;
  fill.value = -1.0f;
  const EditResult refill = VolumeEditor::ApplySphere(volume, fill);
  ASSERT_GT(refill.samplesChanged, 0);
  ASSERT_EQ(refill.changedParts.size(), 1u);
  check("refilled");
  volume.RestorePristine();
  ASSERT_EQ(volume.ModifiedChunkCount(), 0);
  check("restored");
}

TEST_F(VolumeEditorTest, StrikeEmptiesExactlyTheSamplesInsideItsSphere) {
  const std::vector<Sample> before = Snapshot();
  const glm::vec3 centre(0.02f, 0.03f, 1.45f);  // on the surface, across four chunks
  const float radius = 0.4f;
  const EditResult result = VolumeEditor::ApplySphere(volume, testing::Strike(centre, radius));
  ASSERT_TRUE(result.accepted);
  const std::vector<Sample> after = Snapshot();
  const glm::ivec3 n = grid.SampleCounts();
  const double voxel = grid.VoxelSize();
  int emptied = 0;
  for (int z = 0, i = 0; z < n.z; ++z) {
    for (int y = 0; y < n.y; ++y) {
      for (int x = 0; x < n.x; ++x, ++i) {
        const glm::dvec3 p = glm::dvec3(grid.SamplePosition({x, y, z}));
        const double d = glm::length(p - glm::dvec3(centre));
        // Samples within 1e-4 of the wall are not judged, since rounding may put them on either
        // side.
        if (d < radius - 1e-4) {
          ASSERT_FALSE(IsSolid(after[i])) << x << "," << y << "," << z;
          emptied += IsSolid(before[i]);
        } else if (d > radius + 1e-4) {
          ASSERT_EQ(IsSolid(after[i]), IsSolid(before[i])) << x << "," << y << "," << z;
          // Rock just outside the sphere may take a new value, because its nearest surface is now
          // the crater wall, but it must stay rock. Air, and rock more than five voxels from the
          // wall, must keep the exact value.
          if (!IsSolid(before[i]) || d > radius + 5 * voxel) {
            ASSERT_EQ(after[i], before[i]) << x << "," << y << "," << z;
          }
        }
      }
    }
  }
  // A sphere of 6.4 voxels radius holds about 1100 samples, and a little over half of them are
  // rock here. The bound guards against the loop passing because nothing was struck.
  EXPECT_GT(emptied, 500);
  EXPECT_EQ(volume.ModifiedChunkCount(), 4);
}

TEST_F(VolumeEditorTest, InvalidModificationsChangeNothingAndWarn) {
  const std::vector<Sample> before = Snapshot();
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    SphereEdit edit;
  };
  std::vector<Case> cases;
  // Each case starts from a valid strike and spoils only what its change sets, so a rejection can
  // be put down to that change.
  auto add = [&](const char* name, auto change) {
    SphereEdit edit = testing::Strike({0, 0, 1.5f}, 0.3f);
    change(edit);
    cases.push_back({name, edit});
  };
  add("NaN centre", [&](SphereEdit& e) { e.centre.y = nan; });
  add("infinite centre", [&](SphereEdit& e) { e.centre.x = inf; });
  add("NaN radius", [&](SphereEdit& e) { e.radius = nan; });
  add("infinite radius", [&](SphereEdit& e) { e.radius = inf; });
  add("zero radius", [&](SphereEdit& e) { e.radius = 0.0f; });
  add("negative radius", [&](SphereEdit& e) { e.radius = -1.0f; });
  add("depth too fine", [&](SphereEdit& e) { e.depth = 8; });
  add("negative depth", [&](SphereEdit& e) { e.depth = -1; });
  add("dimension 1", [&](SphereEdit& e) { e.dimension = 1; });
  add("NaN rotation", [&](SphereEdit& e) { e.rotation.w = nan; });
  add("NaN value for Set", [&](SphereEdit& e) {
    e.mode = ModifyMode::Set;
    e.value = nan;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case makes the count of one mean one warning per edit, not one for
    // the whole loop.
    engine::LogCapture log;
    const EditResult result = VolumeEditor::ApplySphere(volume, c.edit);
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "sphere modification ignored"), 1);
  }
  // One comparison after the loop covers all the cases, since a write by any of them would still
  // show.
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(volume.ModifiedChunkCount(), 0);
}

// A strike radius far beyond the planet (bad table data) is cut to the volume's size: from inside it
// empties every editable sample, as any larger sphere would; from far away it reaches nothing.
TEST_F(VolumeEditorTest, OversizedRadiiAreCutToTheVolume) {
  struct Case {
    const char* name;
    glm::vec3 centre;
    float radius;
    bool emptiesAll;
  };
  const float largest = std::numeric_limits<float>::max();
  // From the corner the far side of the ball is 3.46 + 1.5 = 4.96 units away, so a cut radius
  // below that would leave rock standing. The far-away case shows that the cut applies to the
  // radius alone: uncut, 1e30 would cover the ball from a million units off.
  for (const Case& c : {Case{"1e30 at the centre", {0, 0, 0}, 1e30f, true},
                        Case{"float max off-centre", {1.0f, -0.5f, 0.25f}, largest, true},
                        Case{"1e10 at a corner", {2.0f, 2.0f, 2.0f}, 1e10f, true},
                        Case{"1e30 from far away", {1e6f, 0, 0}, 1e30f, false}}) {
    SCOPED_TRACE(c.name);
    // The previous case may have emptied the ball, and samplesChanged would then be zero for a
    // strike that works.
    volume.RestorePristine();
    const std::vector<Sample> before = Snapshot();
    engine::LogCapture log;
    const EditResult result = VolumeEditor::ApplySphere(volume, testing::Strike(c.centre, c.radius));
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "reaches past the whole volume"), 1);
    if (!c.emptiesAll) {
      EXPECT_EQ(result.samplesChanged, 0);
      EXPECT_EQ(Snapshot(), before);
      continue;
    }
    EXPECT_GT(result.samplesChanged, 0);
    const GridBox editable = grid.EditableSamples();
    for (int z = editable.min.z; z <= editable.max.z; ++z) {
      for (int y = editable.min.y; y <= editable.max.y; ++y) {
        for (int x = editable.min.x; x <= editable.max.x; ++x) {
          ASSERT_EQ(volume.Get({x, y, z}), kEmpty) << x << "," << y << "," << z;
        }
      }
    }
  }
}

TEST_F(VolumeEditorTest, WritesOnlyInsideTheVolumeAndKeepsItsOuterLayerEmpty) {
  // The sphere covers samples of the outermost layer, and a Set to -3 would make them solid if
  // that layer could be written.
  SphereEdit grow = testing::Strike({2.0f, 2.0f, 2.0f}, 1.2f);  // the volume's far corner
  grow.mode = ModifyMode::Set;
  grow.value = -3.0f;
  ASSERT_GT(VolumeEditor::ApplySphere(volume, grow).samplesChanged, 0);
  const glm::ivec3 n = grid.SampleCounts();
  for (int z = 0; z < n.z; ++z) {
    for (int y = 0; y < n.y; ++y) {
      for (int x = 0; x < n.x; ++x) {
        const bool outer =
            x == 0 || y == 0 || z == 0 || x == n.x - 1 || y == n.y - 1 || z == n.z - 1;
        if (outer) {
          ASSERT_FALSE(IsSolid(volume.Get({x, y, z}))) << x << "," << y << "," << z;
        }
      }
    }
  }
  const std::vector<Sample> before = Snapshot();
  engine::LogCapture log;
  // The nearest corner is about 12 units from this strike. Missing the volume is valid input:
  // accepted, no samples changed and nothing logged.
  const EditResult away = VolumeEditor::ApplySphere(volume, testing::Strike({9, 9, 9}, 1.0f));
  EXPECT_TRUE(away.accepted);
  EXPECT_EQ(away.samplesChanged, 0);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(VolumeEditorTest, ModesChangeSamplesInsideByTheirRule) {
  const glm::ivec3 deep = glm::ivec3(grid.ToSampleSpace({0, 0, 0.5f}));  // solid, far from surface
  // The cast drops the fraction: 1.8 is 28.8 voxels above the centre, so this is the sample at
  // 1.75, four voxels outside the ball.
  const glm::ivec3 air = glm::ivec3(grid.ToSampleSpace({0, 0, 1.8f}));   // empty
  // Add means adding rock, which lowers a sample, and Subtract raises it; a value of 2 voxels is
  // 64 steps. Results stop at kSolid and kEmpty, so Add leaves deep rock as it was and Subtract
  // leaves air as it was. Empty ignores the value and stores the distance to the sphere's wall,
  // here 0.2 * 16 = 3.2 voxels because the sample is the sphere's centre.
  struct Case {
    ModifyMode mode;
    float value;
    Sample deepAfter;
    Sample airAfter;
  } cases[] = {
      {ModifyMode::Set, 2.0f, 64, 64},
      {ModifyMode::Add, 2.0f, kSolid, kEmpty - 64},
      {ModifyMode::Subtract, 2.0f, kSolid + 64, kEmpty},
      {ModifyMode::Empty, 2.0f, QuantizeDistance(0.2f * 16.0f), kEmpty},  // wall distance
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    volume.RestorePristine();
    // The two samples are 1.25 apart and the spheres only 0.2 in radius, so neither edit disturbs
    // the other's sample.
    for (const glm::ivec3& s : {deep, air}) {
      SphereEdit edit = testing::Strike(grid.SamplePosition(s), 0.2f);
      edit.mode = c.mode;
      edit.value = c.value;
      VolumeEditor::ApplySphere(volume, edit);
    }
    EXPECT_EQ(volume.Get(deep), c.deepAfter);
    EXPECT_EQ(volume.Get(air), c.airAfter);
  }
}

TEST_F(VolumeEditorTest, CoarserDepthEmptiesWholeCells) {
  SphereEdit edit = testing::Strike({0.01f, 0.02f, 1.4f}, 0.3f);
  edit.depth = 6;  // 2x2x2 blocks of samples
  const glm::ivec3 n = grid.SampleCounts();
  std::vector<bool> solidBefore;
  for (int z = 0; z < n.z; ++z) {
    for (int y = 0; y < n.y; ++y) {
      for (int x = 0; x < n.x; ++x) solidBefore.push_back(IsSolid(volume.Get({x, y, z})));
    }
  }
  ASSERT_GT(VolumeEditor::ApplySphere(volume, edit).samplesChanged, 0);
  int emptiedBlocks = 0;
  for (int z = 0; z < n.z; z += 2) {
    for (int y = 0; y < n.y; y += 2) {
      for (int x = 0; x < n.x; x += 2) {
        // The first count takes only rock that the strike removed, the second also air that was
        // there before. A block that lost any rock must therefore end with all eight samples
        // empty, while untouched blocks at the surface may stay mixed.
        int emptied = 0, empty = 0;
        for (int k = 0; k < 8; ++k) {
          const glm::ivec3 s(x + (k & 1), y + ((k >> 1) & 1), z + ((k >> 2) & 1));
          const bool solid = IsSolid(volume.Get(s));
          emptied += solidBefore[s.x + n.x * (s.y + n.y * s.z)] && !solid;
          empty += !solid;
        }
        if (emptied > 0) {
          EXPECT_EQ(empty, 8) << x << "," << y << "," << z;
          ++emptiedBlocks;
        }
      }
    }
  }
  EXPECT_GT(emptiedBlocks, 20);
}

TEST_F(VolumeEditorTest, CopiesChunksOnFirstWriteAndRestoresThePristineOnes) {
  // The sphere stays at least 0.3 from the planes between chunks, so a single chunk is copied.
  VolumeEditor::ApplySphere(volume, testing::Strike({0.5f, 0.5f, 1.3f}, 0.2f));
  ASSERT_EQ(volume.ModifiedChunkCount(), 1);
  int changed = 0;
  for (int i = 0; i < grid.ChunkCount(); ++i) {
    changed += !(volume.Chunk(i) == volume.PristineChunk(i));
    // The modified flag must agree with a comparison of the contents, in both directions.
    EXPECT_EQ(volume.IsModified(i), !(volume.Chunk(i) == volume.PristineChunk(i)));
  }
  EXPECT_EQ(changed, 1);
  const std::vector<GridBox> restored = volume.RestorePristine();
  ASSERT_EQ(restored.size(), 1u);
  EXPECT_FALSE(restored[0].Empty());
  for (int i = 0; i < grid.ChunkCount(); ++i)
    EXPECT_TRUE(volume.Chunk(i) == volume.PristineChunk(i));
  EXPECT_EQ(volume.ModifiedChunkCount(), 0);
}

// Strikes copy chunks into dense arrays of their own; a restore must hand every one back, so the
// arrays held go back to the intact planet's and the reserve keeps no more than its capacity,
// however many rounds of strikes and restores there were.
TEST_F(VolumeEditorTest, RestoresGiveBackEveryArrayTheStrikesTook) {
  const std::size_t intact = volume.ChunkArrayBytes();
  ASSERT_GT(intact, 0u);
  for (int round = 0; round < 3; ++round) {
    // A strike at the centre reaches all eight chunks, so each round takes arrays for chunks the
    // surface strike alone would not touch.
    VolumeEditor::ApplySphere(volume, testing::Strike({0.0f, 0.0f, 0.0f}, 0.6f));
    VolumeEditor::ApplySphere(volume, testing::Strike({0.02f, 0.03f, 1.45f}, 0.4f));
    ASSERT_GT(volume.ModifiedChunkCount(), 1) << round;
    EXPECT_GT(volume.ChunkArrayBytes(), intact) << round;
    volume.RestorePristine();
    EXPECT_EQ(volume.ChunkArrayBytes(), intact) << round;
    EXPECT_LE(volume.Blocks().Bytes(), volume.Blocks().CapacityBytes()) << round;
  }
}

}  // namespace
}  // namespace voxel
