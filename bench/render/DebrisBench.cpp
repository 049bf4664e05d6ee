// The heaviest battle drawn offscreen at 1280x720 as the game draws it (the render bench's own
// scenario), measured over frames in which strike debris flies and settles: the fighters'
// bullets, the tunnelling missiles and the held beam throw it all the time, so the pool stays
// near full. Counts the heap allocations of the main thread's whole frame (the game, the
// engine and the debris field and renderer, those the GL driver makes inside GL calls apart).
#include <algorithm>
#include <string>
#include <vector>

#include "battle/BattleScenario.h"
#include "battle/MainThreadAllocations.h"
#include "battle/SteadyState.h"
#include "engine/core/GameObject.h"
#include "engine/render/DebrisField.h"
#include "game/BattleProbe.h"
#include "voxel/BenchSupport.h"
#include "voxel/VoxelVolume.h"

namespace bench {
namespace {

constexpr WarmUpLimits kWarmUp{8 * 60, 5 * 60, 20 * 60, 60.0};
constexpr int kMeasuredFrames = 600;

const engine::DebrisField* PlanetDebris() {
  voxel::VoxelVolume* volume = BattleProbe::PlanetVolume();
  return volume ? volume->gameObject->GetComponent<engine::DebrisField>() : nullptr;
}

void DebrisFrameTwoThreads(benchmark::State& state) {
  double allocationsPerFrame = 0.0, driverAllocationsPerFrame = 0.0;
  int fewestAlive = 0, mostAlive = 0, framesWithout = 0, warmUpFrames = 0;
  double meanAlive = 0.0;
  std::vector<double> frameMs;
  for (auto _ : state) {
    BattleScenario battle(BattleScenario::Options{.workerCount = 2, .render = true, .width = 1280, .height = 720});
    if (const std::string error = battle.Start(); !error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    warmUpFrames = WarmUp(battle, kWarmUp);
    MainThreadAllocations::SeparateGlDriver();
    const engine::DebrisField* debris = PlanetDebris();
    if (!debris) {
      state.SkipWithError("the planet threw no debris during the warm-up");
      return;
    }
    fewestAlive = engine::DebrisField::kMaxFragments;
    long aliveSum = 0;
    const std::int64_t before = MainThreadAllocations::Count();
    const std::int64_t driverBefore = MainThreadAllocations::DriverCount();
    MainThreadAllocations::TraceNext(MainThreadAllocations::TraceRequested());
    for (int i = 0; i < kMeasuredFrames; ++i) {
      frameMs.push_back(battle.Frame());
      fewestAlive = std::min(fewestAlive, debris->Count());
      mostAlive = std::max(mostAlive, debris->Count());
      framesWithout += debris->Count() == 0 ? 1 : 0;
      aliveSum += debris->Count();
    }
    MainThreadAllocations::TraceNext(0);
    allocationsPerFrame = static_cast<double>(MainThreadAllocations::Count() - before) / kMeasuredFrames;
    driverAllocationsPerFrame = static_cast<double>(MainThreadAllocations::DriverCount() - driverBefore) / kMeasuredFrames;
    meanAlive = static_cast<double>(aliveSum) / kMeasuredFrames;
  }
  Summary summary(state);
  summary.Add("debris_allocs_per_frame",
              "allocs (main thread, malloc and new, whole drawn frame of the battle with debris flying)",
              allocationsPerFrame);
  // Shown with the run: that the debris was there while it was measured.
  state.counters["debris_alive_fewest"] = fewestAlive;
  state.counters["debris_alive_most"] = mostAlive;
  state.counters["debris_alive_mean"] = meanAlive;
  state.counters["frames_without_debris"] = framesWithout;
  state.counters["driver_allocs_per_frame"] = driverAllocationsPerFrame;
  state.counters["frame_p50_ms"] = Percentile(frameMs, 0.5);
  state.counters["frame_p99_ms"] = Percentile(frameMs, 0.99);
  state.counters["warm_up_s"] = warmUpFrames / 60.0;
}
BENCHMARK(DebrisFrameTwoThreads)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
