// From a strike to its hole being live (mesh and colliders swapped in) on the default worker
// pool, and a sustained barrage at 20 strikes per second. Run under taskset -c 0,1.
#include <algorithm>
#include <thread>

#include "voxel/BenchSupport.h"

namespace bench {
namespace {

// Polls like a main loop would, but every 0.1 ms so the latency is not rounded to frames.
double StrikeUntilLive(voxel::PlanetVolume& planet, const glm::vec3& point, float radius) {
  const Clock::time_point start = Clock::now();
  const voxel::EditTicket ticket = planet.ModifySphere(Strike(point, radius));
  while (true) {
    planet.Update();
    if (planet.IsLive(ticket)) break;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return MillisecondsSince(start);
}

void StrikeToLiveTwoThreads(benchmark::State& state) {
  struct Group {
    float radius;
    int strikes;
    const char* name;
  };
  const Group groups[] = {{0.3f, 60, "strike_to_live_p99_ms_2threads_r0.3"},
                          {1.0f, 40, "strike_to_live_p99_ms_2threads_r1"},
                          {3.0f, 20, "strike_to_live_p99_ms_2threads_r3"}};
  voxel::PlanetVolume planet;
  std::vector<std::vector<double>> latencies(std::size(groups));
  for (auto _ : state) {
    for (std::size_t g = 0; g < std::size(groups); ++g) {
      planet.Regenerate();
      planet.Finish();
      const std::vector<glm::vec3> points = SurfacePoints(planet, groups[g].strikes, 21 + g);
      for (const glm::vec3& p : points)
        latencies[g].push_back(StrikeUntilLive(planet, p, groups[g].radius));
    }
  }
  Summary summary(state);
  double worst = 0.0;
  for (std::size_t g = 0; g < std::size(groups); ++g) {
    const double p99 = Percentile(latencies[g], 0.99);
    worst = std::max(worst, p99);
    summary.Add(groups[g].name, "ms", p99);
  }
  summary.Add("strike_to_live_p99_ms_2threads", "ms", worst);
  summary.Add("workers", "threads", planet.WorkerCount());
}
BENCHMARK(StrikeToLiveTwoThreads)->Iterations(1)->Unit(benchmark::kMillisecond);

// 60 frames a second for six seconds, a strike every third frame: the heap may grow with the
// surface the holes add, but not beyond it, and a reset gives the memory back.
void BarrageTwoThreads(benchmark::State& state) {
  constexpr int kFrames = 360;
  constexpr auto kFrame = std::chrono::microseconds(16667);
  voxel::PlanetVolume planet;
  planet.Regenerate();
  planet.Finish();
  const std::size_t heapBefore = HeapInUse();
  std::size_t heapAtOneSecond = 0, liveAtOneSecond = 0;
  std::vector<double> frameCost;
  const std::vector<glm::vec3> points = SurfacePoints(planet, kFrames / 3, 31);
  for (auto _ : state) {
    Clock::time_point next = Clock::now();
    for (int frame = 0; frame < kFrames; ++frame) {
      const Clock::time_point start = Clock::now();
      if (frame % 3 == 0) planet.ModifySphere(Strike(points[frame / 3], frame % 2 ? 1.0f : 0.3f));
      planet.Update();
      frameCost.push_back(MillisecondsSince(start));
      if (frame == 60) {
        heapAtOneSecond = HeapInUse();
        liveAtOneSecond = planet.MemoryBytes();
      }
      next += kFrame;
      std::this_thread::sleep_until(next);
    }
  }
  planet.Finish();
  const std::size_t heapEnd = HeapInUse(), liveEnd = planet.MemoryBytes();
  planet.Regenerate();
  planet.Finish();
  const double mb = 1.0 / (1024.0 * 1024.0);
  Summary summary(state);
  summary.Add("barrage_heap_growth_mb", "MB",
              (static_cast<double>(heapEnd) - heapAtOneSecond) * mb);
  summary.Add("barrage_surface_growth_mb", "MB",
              (static_cast<double>(liveEnd) - liveAtOneSecond) * mb);
  summary.Add("barrage_heap_after_reset_mb", "MB",
              (static_cast<double>(HeapInUse()) - heapBefore) * mb);
  summary.Add("barrage_main_thread_frame_p99_ms", "ms", Percentile(frameCost, 0.99));
}
BENCHMARK(BarrageTwoThreads)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
