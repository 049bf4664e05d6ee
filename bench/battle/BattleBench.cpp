// The heaviest battle frame by frame: main-thread time of each frame (the whole Application::Step
// at 1/60 s) over the battle's steady part with one voxel worker (unpinned) and two (pinned to two
// cores by scripts/run-bench), and the heap allocations the main thread makes per steady frame.
#include <string>
#include <vector>

#include "battle/BattleScenario.h"
#include "battle/MainThreadAllocations.h"
#include "battle/SteadyState.h"
#include "voxel/BenchSupport.h"

namespace bench {
namespace {

// Steady once neither a pooled object nor a slab of routine frames has been made for 20 s.
constexpr WarmUpLimits kWarmUp{8 * 60, 20 * 60, 90 * 60};
constexpr int kSteadyFrames = 20 * 60;
// These frames draw nothing; render_bench measures the drawn ones. (A unit never holds a ';', which
// separates a label's entries.)
constexpr const char* kSimulationOnly = "simulation only, nothing drawn";

void RunBattle(benchmark::State& state, int workers, const std::string& suffix) {
  std::vector<double> frameMs;
  double allocationsPerFrame = 0.0, residentGrowthMb = 0.0;
  int launches = 0, beamFramesLost = 0, volumeWorkers = -1, peakBullets = 0, warmUpFrames = 0, steadyGrowth = 0;
  std::uint64_t jobs = 0;
  for (auto _ : state) {
    BattleScenario battle(BattleScenario::Options{.workerCount = workers});
    if (const std::string error = battle.Start(); !error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    warmUpFrames = WarmUp(battle, kWarmUp);
    const int growthBefore = PooledGrowth();
    const int launchesBefore = battle.Launches();
    const std::uint64_t jobsBefore = battle.VolumeJobs();
    const std::int64_t allocationsBefore = MainThreadAllocations::Count();
    const std::size_t residentBefore = ResidentBytes();
    MainThreadAllocations::TraceNext(MainThreadAllocations::TraceRequested());
    for (int i = 0; i < kSteadyFrames; ++i) frameMs.push_back(battle.Frame());
    MainThreadAllocations::TraceNext(0);
    residentGrowthMb = (static_cast<double>(ResidentBytes()) - static_cast<double>(residentBefore)) / (1 << 20);
    allocationsPerFrame = static_cast<double>(MainThreadAllocations::Count() - allocationsBefore) / kSteadyFrames;
    launches = battle.Launches() - launchesBefore;
    beamFramesLost = battle.BeamFramesLost();
    volumeWorkers = battle.VolumeWorkers();
    jobs = battle.VolumeJobs() - jobsBefore;
    peakBullets = battle.PeakBullets();
    steadyGrowth = PooledGrowth() - growthBefore;
  }
  Summary summary(state);
  const std::string ms = std::string("ms (") + kSimulationOnly + ")";
  summary.Add("battle_frame_p50_ms_" + suffix, ms, Percentile(frameMs, 0.50));
  summary.Add("battle_frame_p99_ms_" + suffix, ms, Percentile(frameMs, 0.99));
  summary.Add(suffix == "1thread" ? "battle_allocs_per_frame" : "battle_allocs_per_frame_" + suffix,
              std::string("allocs (malloc and new, ") + kSimulationOnly + ")", allocationsPerFrame);
  // Shown with the run, not summarised: that the battle was the one meant.
  state.counters["volume_workers"] = volumeWorkers;
  state.counters["steady_launches"] = launches;
  state.counters["beam_frames_lost"] = beamFramesLost;
  state.counters["steady_mesh_jobs"] = static_cast<double>(jobs);
  state.counters["peak_bullets"] = peakBullets;
  state.counters["warm_up_s"] = warmUpFrames / 60.0;
  // Pooled objects and routine-frame slabs made while measuring (0 when the warm-up was long enough).
  state.counters["steady_pool_growth"] = steadyGrowth;
  state.counters["steady_rss_growth_mb"] = residentGrowthMb;
}

void BattleFrameOneThread(benchmark::State& state) { RunBattle(state, 1, "1thread"); }
BENCHMARK(BattleFrameOneThread)->Iterations(1)->Unit(benchmark::kMillisecond);

void BattleFrameTwoThreads(benchmark::State& state) { RunBattle(state, 2, "2threads"); }
BENCHMARK(BattleFrameTwoThreads)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
