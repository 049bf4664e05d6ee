// Strike debris drawn as the game draws it, offscreen at 1280x720 by the engine's renderer on the
// shipped scene and planet. `debris_allocs_per_frame`: the heap allocations of the main thread's
// whole frame (the game's and engine's; those the GL driver makes inside GL calls apart) while
// the intact planet is pelted with debris, a burst of a radius-1 strike every few frames at
// points around it, so the pool stays full of fragments flying, bouncing, resting and fading.
// The planet is not carved, so nothing else in the frame changes: what is counted is the
// debris' own simulation, collection and drawing over the steady frame of the main view (the
// render bench's battle counts its carving, which opens new chunk meshes, as well).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/BattleScenario.h"
#include "battle/MainThreadAllocations.h"
#include "engine/core/GameObject.h"
#include "engine/render/DebrisField.h"
#include "game/BattleProbe.h"
#include "game/HeavenlyBodyEntity.h"
#include "voxel/BenchSupport.h"
#include "voxel/VoxelVolume.h"

namespace bench {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// Past the first ten seconds on the planet, whose stay report makes its strings the first time.
constexpr int kPeltWarmUpFrames = 11 * 60;
constexpr int kMeasuredFrames = 600;
constexpr int kFramesBetweenBursts = 4;

BattleScenario::Options Drawn() {
  return BattleScenario::Options{.workerCount = 2, .render = true, .width = kWidth, .height = kHeight};
}

engine::DebrisField* PlanetDebris() {
  voxel::VoxelVolume* volume = BattleProbe::PlanetVolume();
  HeavenlyBodyEntity* planet = volume ? volume->gameObject->GetComponent<HeavenlyBodyEntity>() : nullptr;
  return planet ? planet->Debris() : nullptr;
}

struct Counted {
  double allocationsPerFrame = 0.0;
  double driverAllocationsPerFrame = 0.0;
  int fewestAlive = 0;
  double meanAlive = 0.0;
  std::vector<double> frameMs;
};

// Frames stepped by `frame` (which also throws what the scenario throws), counted.
template <class FrameFn>
Counted Count(const engine::DebrisField& debris, FrameFn&& frame) {
  Counted counted;
  counted.fewestAlive = engine::DebrisField::kMaxFragments;
  long aliveSum = 0;
  const std::int64_t before = MainThreadAllocations::Count();
  const std::int64_t driverBefore = MainThreadAllocations::DriverCount();
  MainThreadAllocations::TraceNext(MainThreadAllocations::TraceRequested());
  for (int i = 0; i < kMeasuredFrames; ++i) {
    counted.frameMs.push_back(frame(i));
    counted.fewestAlive = std::min(counted.fewestAlive, debris.Count());
    aliveSum += debris.Count();
  }
  MainThreadAllocations::TraceNext(0);
  counted.allocationsPerFrame = static_cast<double>(MainThreadAllocations::Count() - before) / kMeasuredFrames;
  counted.driverAllocationsPerFrame = static_cast<double>(MainThreadAllocations::DriverCount() - driverBefore) / kMeasuredFrames;
  counted.meanAlive = static_cast<double>(aliveSum) / kMeasuredFrames;
  return counted;
}

// Points on the intact planet the camera sees, with their normals, found as a touch would.
std::vector<engine::RaycastHit> TargetsOnThePlanet() {
  std::vector<engine::RaycastHit> targets;
  const glm::vec2 centre(kWidth * 0.5f, kHeight * 0.5f);
  for (int ring = 1; ring <= 3; ++ring) {
    for (int k = 0; k < 8; ++k) {
      const float angle = static_cast<float>(k) * 0.785f + static_cast<float>(ring) * 0.3f;
      const glm::vec2 at = centre + glm::vec2(std::cos(angle), std::sin(angle)) * (70.0f * static_cast<float>(ring));
      engine::RaycastHit hit;
      if (BattleProbe::CastFromScreen(at, hit)) targets.push_back(hit);
    }
  }
  return targets;
}

void DebrisFrameTwoThreads(benchmark::State& state) {
  Counted pelted;
  for (auto _ : state) {
    BattleScenario scene(Drawn());
    if (const std::string error = scene.Load(); !error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    engine::DebrisField* debris = PlanetDebris();
    const std::vector<engine::RaycastHit> targets = TargetsOnThePlanet();
    if (!debris || targets.empty()) {
      state.SkipWithError("no planet debris field, or no planet under the screen");
      return;
    }
    int next = 0;
    const auto pelt = [&](int i) {
      if (i % kFramesBetweenBursts == 0) {
        const engine::RaycastHit& hit = targets[static_cast<size_t>(next++) % targets.size()];
        debris->Emit({hit.point, hit.normal, 1.0f, glm::vec3(0.45f, 0.4f, 0.35f), false});
      }
      return scene.QuietFrame();
    };
    for (int i = 0; i < kPeltWarmUpFrames; ++i) pelt(i);
    MainThreadAllocations::SeparateGlDriver();
    pelted = Count(*debris, pelt);
  }
  Summary summary(state);
  summary.Add("debris_allocs_per_frame",
              "allocs (main thread, malloc and new, whole drawn 1280x720 frame with the debris pool full)",
              pelted.allocationsPerFrame);
  // Shown with the run: that the debris was there while it was counted, and what it cost.
  state.counters["debris_alive_fewest"] = pelted.fewestAlive;
  state.counters["debris_alive_mean"] = pelted.meanAlive;
  state.counters["debris_driver_allocs_per_frame"] = pelted.driverAllocationsPerFrame;
  state.counters["debris_frame_p50_ms"] = Percentile(pelted.frameMs, 0.5);
  state.counters["debris_frame_p99_ms"] = Percentile(pelted.frameMs, 0.99);
}
BENCHMARK(DebrisFrameTwoThreads)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
