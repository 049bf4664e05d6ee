// The heaviest battle frame by frame: main-thread time of each frame (the whole Application::Step
// at 1/60 s) over the battle's steady part with one voxel worker (unpinned) and two (pinned to two
// cores by scripts/run-bench), and the heap allocations the main thread makes per steady frame.
#include <cstdlib>
#include <string>
#include <vector>

#include "battle/BattleScenario.h"
#include "battle/MainThreadAllocations.h"
#include "engine/core/SmallBlockPool.h"
#include "util/PoolManager.h"
#include "voxel/BenchSupport.h"

namespace bench {
namespace {

// Pools, sounds, effects and the bullets' pool fill in the first sorties. Steady means the pools
// have stopped growing: after at least kWarmUpFrames, once neither a pooled object nor a slab of
// routine frames has been made for kQuietFrames (giving up on that after kMaxWarmUpFrames, and
// measuring whatever happens then).
constexpr int kWarmUpFrames = 8 * 60;
constexpr int kQuietFrames = 20 * 60;
constexpr int kMaxWarmUpFrames = 90 * 60;
constexpr int kSteadyFrames = 20 * 60;

// BATTLE_ALLOC_TRACE=N prints where the first N steady-state allocations happen.
int TraceCount() {
  const char* value = std::getenv("BATTLE_ALLOC_TRACE");
  return value ? std::atoi(value) : 0;
}

int PooledGrowth() { return PoolManager::Instance().CreatedCount() + engine::SmallBlockPool::SlabCount(); }

// Frames until the pools have stopped growing; returns how many ran.
int WarmUp(BattleScenario& battle) {
  int frames = 0, lastGrowth = -1, quiet = 0;
  while (frames < kMaxWarmUpFrames && (frames < kWarmUpFrames || quiet < kQuietFrames)) {
    battle.Frame();
    ++frames;
    const int growth = PooledGrowth();
    quiet = growth == lastGrowth ? quiet + 1 : 0;
    lastGrowth = growth;
  }
  return frames;
}

void RunBattle(benchmark::State& state, int workers, const std::string& suffix) {
  std::vector<double> frameMs;
  double allocationsPerFrame = 0.0;
  int launches = 0, beamFramesLost = 0, volumeWorkers = -1, peakBullets = 0, warmUpFrames = 0, steadyGrowth = 0;
  std::uint64_t jobs = 0;
  for (auto _ : state) {
    BattleScenario battle(workers);
    if (const std::string error = battle.Start(); !error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    warmUpFrames = WarmUp(battle);
    const int growthBefore = PooledGrowth();
    const int launchesBefore = battle.Launches();
    const std::uint64_t jobsBefore = battle.VolumeJobs();
    const std::int64_t allocationsBefore = MainThreadAllocations::Count();
    MainThreadAllocations::TraceNext(TraceCount());
    for (int i = 0; i < kSteadyFrames; ++i) frameMs.push_back(battle.Frame());
    MainThreadAllocations::TraceNext(0);
    allocationsPerFrame = static_cast<double>(MainThreadAllocations::Count() - allocationsBefore) / kSteadyFrames;
    launches = battle.Launches() - launchesBefore;
    beamFramesLost = battle.BeamFramesLost();
    volumeWorkers = battle.VolumeWorkers();
    jobs = battle.VolumeJobs() - jobsBefore;
    peakBullets = battle.PeakBullets();
    steadyGrowth = PooledGrowth() - growthBefore;
  }
  Summary summary(state);
  summary.Add("battle_frame_p50_ms_" + suffix, "ms", Percentile(frameMs, 0.50));
  summary.Add("battle_frame_p99_ms_" + suffix, "ms", Percentile(frameMs, 0.99));
  summary.Add(suffix == "1thread" ? "battle_allocs_per_frame" : "battle_allocs_per_frame_" + suffix, "allocs",
              allocationsPerFrame);
  // Shown with the run, not summarised: that the battle was the one meant.
  state.counters["volume_workers"] = volumeWorkers;
  state.counters["steady_launches"] = launches;
  state.counters["beam_frames_lost"] = beamFramesLost;
  state.counters["steady_mesh_jobs"] = static_cast<double>(jobs);
  state.counters["peak_bullets"] = peakBullets;
  state.counters["warm_up_s"] = warmUpFrames / 60.0;
  // Pooled objects and routine-frame slabs made while measuring (0 when the warm-up was long enough).
  state.counters["steady_pool_growth"] = steadyGrowth;
}

void BattleFrameOneThread(benchmark::State& state) { RunBattle(state, 1, "1thread"); }
BENCHMARK(BattleFrameOneThread)->Iterations(1)->Unit(benchmark::kMillisecond);

void BattleFrameTwoThreads(benchmark::State& state) { RunBattle(state, 2, "2threads"); }
BENCHMARK(BattleFrameTwoThreads)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
