// A full regeneration (generate and mesh a new planet) and a reset after 100 strikes, each until
// the load-complete notification (the surface is live for rays and drawn in full) and until every
// render mesh is reduced too, on the default worker pool (which follows the cores the process may
// use). Run under taskset -c 0,1 and taskset -c 0-3.
#include <string>

#include "voxel/BenchSupport.h"

namespace bench {
namespace {

void Regenerate(benchmark::State& state, const std::string& suffix) {
  voxel::PlanetVolume planet;
  std::vector<double> full, reset, fullReduced, resetReduced;
  std::uint64_t seed = 1;
  for (auto _ : state) {
    voxel::WorldSettings world = planet.GetWorldSettings();
    world.seed = ++seed;
    planet.SetWorldSettings(world);
    int loads = 0;
    Clock::time_point loaded;
    planet.SetLoadCompleteCallback([&] {
      ++loads;
      loaded = Clock::now();
    });
    auto since = [](Clock::time_point from, Clock::time_point to) {
      return std::chrono::duration<double, std::milli>(to - from).count();
    };
    Clock::time_point start = Clock::now();
    planet.Regenerate();
    planet.Finish();
    fullReduced.push_back(MillisecondsSince(start));
    full.push_back(since(start, loaded));
    const std::vector<glm::vec3> points =
        SurfacePoints(planet, 100, static_cast<std::uint32_t>(seed));
    for (std::size_t i = 0; i < points.size(); ++i) {
      planet.ModifySphere(Strike(points[i], i % 3 == 0 ? 1.0f : 0.3f));
      if (i % 10 == 9) planet.Finish();
    }
    planet.Finish();
    start = Clock::now();
    planet.Regenerate();
    planet.Finish();
    resetReduced.push_back(MillisecondsSince(start));
    reset.push_back(since(start, loaded));
    if (loads != 2) state.SkipWithError("load-complete did not fire once per regeneration");
  }
  Summary summary(state);
  summary.Add("regenerate_full_ms" + suffix, "ms", Percentile(full, 0.5));
  summary.Add("reset_after_100_strikes_ms" + suffix, "ms", Percentile(reset, 0.5));
  summary.Add("regenerate_full_reduced_ms" + suffix, "ms", Percentile(fullReduced, 0.5));
  summary.Add("reset_after_100_strikes_reduced_ms" + suffix, "ms", Percentile(resetReduced, 0.5));
  if (suffix.empty()) {
    summary.Add("planet_triangles_intact", "triangles",
                static_cast<double>(planet.TriangleCount()));
  }
  state.counters["workers"] = planet.WorkerCount();
}

void RegenerateTwoThreads(benchmark::State& state) { Regenerate(state, ""); }
BENCHMARK(RegenerateTwoThreads)->Iterations(3)->Unit(benchmark::kMillisecond);

void RegenerateFourThreads(benchmark::State& state) { Regenerate(state, "_4threads"); }
BENCHMARK(RegenerateFourThreads)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
