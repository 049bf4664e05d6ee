// The desktop side of the browser build's held-beam figure (scripts/run-bench-web): the shipped
// main scene with only the beam held and swept over the planet, drawn offscreen at the browser
// test page's 960x540 as the game draws it, every frame finished. Measures the main-thread frame.
#include <string>
#include <vector>

#include "battle/BattleScenario.h"
#include "voxel/BenchSupport.h"

namespace bench {
namespace {

constexpr int kWarmUpFrames = 3 * 60;
constexpr int kMeasuredFrames = 10 * 60;

void BeamHeldFrameTwoThreads(benchmark::State& state) {
  std::vector<double> frameMs;
  for (auto _ : state) {
    BattleScenario battle(BattleScenario::Options{
        .workerCount = 2, .render = true, .width = 960, .height = 540, .beamOnly = true});
    if (const std::string error = battle.Start(); !error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) battle.Frame();
    for (int i = 0; i < kMeasuredFrames; ++i) frameMs.push_back(battle.Frame());
    state.counters["beam_frames_lost"] = battle.BeamFramesLost();
  }
  Summary summary(state);
  summary.Add("desktop_beam_frame_p99_ms_540p", "ms (held beam alone, drawn offscreen at 960x540 and finished, llvmpipe)",
              Percentile(frameMs, 0.99));
}
BENCHMARK(BeamHeldFrameTwoThreads)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
