#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "voxel/PlanetVolume.h"
#include "voxel/SurfaceBuilder.h"
#include "voxel/VoxelTestSupport.h"

namespace voxel {
namespace {

// A builder of its own over the small planet's samples, on a pool without workers, so the test
// decides when the queued work runs; the planet lends it samples and full meshes.
class SurfaceBuilderReductionTest : public ::testing::Test {
 protected:
  SurfaceBuilderReductionTest()
      : source(testing::SmallVolume(0), testing::SmallPlanet()), pool(0), builder(source.Grid(), pool),
        surfaces(source.ChunkCount()) {
    source.Regenerate();
    source.Finish();
    for (int c = 0; c < source.ChunkCount(); ++c) {
      if (!source.Surface(c).Empty()) withSurface.push_back(c);
    }
  }

  void SetUp() override { ASSERT_GE(withSurface.size(), 3u); }

  // What the volume does when a round swaps a surface in: drawn in full, queued for reduction.
  void GoLive(int chunk, const std::shared_ptr<const ChunkMesh>& mesh) {
    ChunkSurface& live = surfaces[chunk];
    live.mesh = mesh;
    live.renderMesh = mesh;
    ++live.version;
    builder.QueueReduction(chunk);
  }

  const std::shared_ptr<const ChunkMesh>& FullMesh(int chunk) const { return source.Surface(chunk).mesh; }

  bool DrawsReductionOf(int chunk, const std::shared_ptr<const ChunkMesh>& full) const {
    const ChunkSurface& live = surfaces[chunk];
    return live.mesh == full && live.Reduced() &&
           testing::IsReductionOf(*live.renderMesh, *full, source.Grid().VoxelSize());
  }

  PlanetVolume source;
  WorkerPool pool;
  SurfaceBuilder builder;
  std::vector<ChunkSurface> surfaces;
  std::vector<int> withSurface;
  std::vector<int> reduced;
};

// A newer surface goes live while the older one's reduction is in flight: the finished reduction
// is dropped, the newer surface stays drawn in full and is reduced by the next batch.
TEST_F(SurfaceBuilderReductionTest, ANewerSurfaceWinsOverTheReductionInFlight) {
  const int chunk = withSurface[0];
  const std::shared_ptr<const ChunkMesh> older = FullMesh(withSurface[0]), newer = FullMesh(withSurface[1]);
  GoLive(chunk, older);
  builder.DispatchReductions(surfaces);
  EXPECT_FALSE(builder.ApplyReductions(surfaces, reduced)) << "not run yet";
  GoLive(chunk, newer);
  const std::uint64_t newerVersion = surfaces[chunk].version;
  pool.RunQueued();  // the older surface's reduction finishes now
  ASSERT_TRUE(builder.ApplyReductions(surfaces, reduced));
  EXPECT_TRUE(reduced.empty());
  EXPECT_EQ(surfaces[chunk].renderMesh, newer) << "the stale reduction must not be drawn";
  EXPECT_EQ(surfaces[chunk].version, newerVersion);
  EXPECT_TRUE(builder.ReductionsPending());

  builder.DispatchReductions(surfaces);
  pool.RunQueued();
  ASSERT_TRUE(builder.ApplyReductions(surfaces, reduced));
  EXPECT_EQ(reduced, std::vector<int>{chunk});
  EXPECT_TRUE(DrawsReductionOf(chunk, newer));
  EXPECT_EQ(surfaces[chunk].version, newerVersion + 1) << "what is drawn changed";
  EXPECT_FALSE(builder.ReductionsPending());
}

// A round started while a batch is in flight goes first: the batch's workers take no further
// chunk, and what they left is queued again and reduced once the round has gone.
TEST_F(SurfaceBuilderReductionTest, ARoundStartedWhileABatchRunsGoesFirst) {
  const int a = withSurface[0], b = withSurface[1], edited = withSurface[2];
  GoLive(a, FullMesh(a));
  GoLive(b, FullMesh(b));
  builder.DispatchReductions(surfaces);
  builder.MarkChunkDirty(edited);
  builder.Dispatch(source.Samples(), 1, 0);
  pool.RunQueued();  // the batch's worker comes first in the queue, yields, and the round runs
  ASSERT_TRUE(builder.ApplyReductions(surfaces, reduced));
  EXPECT_TRUE(reduced.empty()) << "the batch reduced a chunk with a round waiting";
  EXPECT_FALSE(surfaces[a].Reduced());
  EXPECT_TRUE(builder.ReductionsPending()) << "what it left is queued again";
  std::shared_ptr<SurfaceRound> round = builder.TakeFinished();
  ASSERT_NE(round, nullptr) << "the round ran behind the yielding batch";
  ASSERT_EQ(round->jobs.size(), 1u);
  EXPECT_NE(round->jobs[0].mesh, nullptr);
  builder.Recycle(std::move(round));

  builder.DispatchReductions(surfaces);  // the call after a round was taken waits
  pool.RunQueued();
  EXPECT_FALSE(builder.ApplyReductions(surfaces, reduced));
  builder.DispatchReductions(surfaces);
  pool.RunQueued();
  ASSERT_TRUE(builder.ApplyReductions(surfaces, reduced));
  EXPECT_EQ(reduced, (std::vector<int>{a, b}));
  EXPECT_TRUE(DrawsReductionOf(a, FullMesh(a)));
  EXPECT_TRUE(DrawsReductionOf(b, FullMesh(b)));
}

// A batch starts only once the builder is quiet: not while a chunk is dirty, nor with a round
// in flight, nor in the call that follows a round being taken, as when edits come frame after
// frame; then it reduces everything queued meanwhile.
TEST_F(SurfaceBuilderReductionTest, ABatchWaitsUntilTheEditsPause) {
  const int a = withSurface[0], b = withSurface[1], edited = withSurface[2];
  GoLive(a, FullMesh(a));
  GoLive(b, FullMesh(b));
  const struct {
    const char* name;
    std::function<void()> next;  // the step that leads to the case
  } cases[] = {
      {"a chunk is dirty", [&] { builder.MarkChunkDirty(edited); }},
      {"a round is in flight", [&] { builder.Dispatch(source.Samples(), 1, 0); }},
      {"a round was just taken",
       [&] {
         pool.RunQueued();
         std::shared_ptr<SurfaceRound> round = builder.TakeFinished();
         ASSERT_NE(round, nullptr);
         builder.Recycle(std::move(round));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.next();
    builder.DispatchReductions(surfaces);
    pool.RunQueued();
    EXPECT_FALSE(builder.ApplyReductions(surfaces, reduced)) << "a batch started";
    EXPECT_TRUE(builder.ReductionsPending());
  }
  builder.DispatchReductions(surfaces);
  pool.RunQueued();
  ASSERT_TRUE(builder.ApplyReductions(surfaces, reduced));
  EXPECT_EQ(reduced, (std::vector<int>{a, b}));
  EXPECT_TRUE(DrawsReductionOf(a, FullMesh(a)));
  EXPECT_FALSE(builder.ReductionsPending());
}

// Edits that never pause: a round every frame, one chunk struck again and again. A chunk that
// went live early is still reduced once it has waited the bound of rounds and time, between two
// rounds, while the struck chunk, rebuilt every frame, stays drawn in full.
TEST_F(SurfaceBuilderReductionTest, ReductionsDoNotStarveUnderEditsEveryFrame) {
  const int early = withSurface[0], struck = withSurface[1];
  constexpr std::chrono::milliseconds kFrame{16};
  constexpr int kBound = std::max(static_cast<int>(SurfaceBuilder::kStarvedRounds),
                                  static_cast<int>(SurfaceBuilder::kStarvedAge / kFrame));
  constexpr int kFrames = kBound + 6;
  const std::chrono::steady_clock::time_point start{std::chrono::hours(1)};
  builder.DispatchReductions(surfaces, start - kFrame);  // the frame before: nothing queued yet
  GoLive(early, FullMesh(early));
  int reducedAtFrame = -1, rounds = 0;
  for (int frame = 0; frame < kFrames; ++frame) {
    SCOPED_TRACE(frame);
    builder.MarkChunkDirty(struck);
    // The volume's frame: swap the finished round in, start the next, then the batches.
    if (std::shared_ptr<SurfaceRound> round = builder.TakeFinished()) {
      ++rounds;
      for (const SurfaceJob& job : round->jobs) {
        if (job.mesh) GoLive(job.chunk, job.mesh);
      }
      builder.Recycle(std::move(round));
    }
    builder.Dispatch(source.Samples(), static_cast<std::uint64_t>(frame) + 1, 0);
    builder.ApplyReductions(surfaces, reduced);
    if (reducedAtFrame < 0 && surfaces[early].Reduced()) reducedAtFrame = frame;
    builder.DispatchReductions(surfaces, start + frame * kFrame);
    ASSERT_TRUE(builder.InFlight()) << "a round runs every frame";
    pool.RunQueued();
  }
  ASSERT_GE(reducedAtFrame, 0) << "the early chunk was never reduced";
  EXPECT_GE(reducedAtFrame, kBound) << "it went ahead of the edits too soon";
  EXPECT_TRUE(DrawsReductionOf(early, FullMesh(early)));
  EXPECT_EQ(rounds, kFrames - 1);
  EXPECT_FALSE(surfaces[struck].Reduced()) << "a surface rebuilt every round was reduced";
  EXPECT_TRUE(builder.ReductionsPending()) << "the struck chunk's newest surface stays queued";
}

}  // namespace
}  // namespace voxel
