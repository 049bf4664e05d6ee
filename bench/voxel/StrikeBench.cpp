// From a strike to its hole being live (mesh and colliders swapped in) on the default worker
// pool, each strike sent while the round of the one before is running (so it waits for that round,
// then its own; the share that found it still running is shown), at a pace the volume keeps up
// with; and a sustained barrage at 20 strikes per second. Run under taskset -c 0,1.
#include <algorithm>
#include <random>
#include <thread>

#include "voxel/BenchSupport.h"

namespace bench {
namespace {

constexpr auto kPoll = std::chrono::microseconds(100);  // latencies are not rounded to frames

struct StrikeGroup {
  float radius;
  int batch;  // strikes between two resets, so that holes rarely fall into earlier ones
  const char* name;
};

struct StreamResult {
  std::vector<double> latencies;   // ms from the strike to its hole being live
  std::vector<double> editCost;    // ms the main thread spends in ModifySphere
  std::vector<double> updateCost;  // ms of each Update() while strikes are pending
  int arrivedInFlight = 0;         // strikes that found an earlier round still running
  int changedNothing = 0;          // strikes into holes made before (not timed)
};

// One strike alone on an idle volume: how long a round of one strike takes.
double IdleLatency(voxel::PlanetVolume& planet, const glm::vec3& point, float radius) {
  const Clock::time_point start = Clock::now();
  const voxel::EditTicket ticket = planet.ModifySphere(Strike(point, radius));
  while (true) {
    planet.Update();
    if (planet.IsLive(ticket)) break;
    std::this_thread::sleep_for(kPoll);
  }
  return MillisecondsSince(start);
}

// Strikes the points one after another, polling like a main loop: once the last strike's round
// has started (every earlier hole is live), the next one follows at a random moment within the
// first `window` of it, while that round is still running.
void StrikeStream(voxel::PlanetVolume& planet, const std::vector<glm::vec3>& points, float radius,
                  double window, std::mt19937& random, StreamResult& result) {
  struct Pending {
    voxel::EditTicket ticket;
    Clock::time_point start;
  };
  std::uniform_real_distribution<double> delay(0.0, window);
  std::vector<Pending> pending;
  std::size_t next = 0;
  bool scheduled = true, started = false;
  Clock::time_point due = Clock::now();
  while (next < points.size() || !pending.empty()) {
    const Clock::time_point now = Clock::now();
    if (next < points.size() && scheduled && now >= due) {
      // An earlier hole not yet live: its round is still running (reductions do not count).
      const bool busy = !pending.empty();
      const voxel::EditTicket ticket = planet.ModifySphere(Strike(points[next++], radius));
      result.editCost.push_back(MillisecondsSince(now));
      scheduled = started = false;
      if (ticket == 0) {
        ++result.changedNothing;
        scheduled = true;  // nothing to wait for: the next one goes now
      } else {
        pending.push_back({ticket, now});
        result.arrivedInFlight += busy;
      }
    }
    const Clock::time_point update = Clock::now();
    planet.Update();
    if (!pending.empty()) result.updateCost.push_back(MillisecondsSince(update));
    std::erase_if(pending, [&](const Pending& p) {
      if (!planet.IsLive(p.ticket)) return false;
      result.latencies.push_back(
          std::chrono::duration<double, std::milli>(Clock::now() - p.start).count());
      return true;
    });
    // The newest strike's round starts in the Update that finds every earlier one live.
    if (!scheduled && !started && pending.size() <= 1) {
      started = true;
      scheduled = true;
      due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double, std::milli>(delay(random)));
    }
    std::this_thread::sleep_for(kPoll);
  }
}

void StrikeToLiveTwoThreads(benchmark::State& state) {
  constexpr int kStrikes = 200;  // per radius: a p99 that is not just the maximum of a few
  const StrikeGroup groups[] = {{0.3f, 200, "strike_to_live_p99_ms_2threads_r0.3"},
                                {1.0f, 40, "strike_to_live_p99_ms_2threads_r1"},
                                {3.0f, 10, "strike_to_live_p99_ms_2threads_r3"}};
  voxel::PlanetVolume planet;
  std::vector<StreamResult> results(std::size(groups));
  std::vector<double> windows(std::size(groups));
  std::mt19937 random(29);
  for (auto _ : state) {
    for (std::size_t g = 0; g < std::size(groups); ++g) {
      const StrikeGroup& group = groups[g];
      planet.Regenerate();
      planet.Finish();
      // Half the time a strike alone takes, so that the next one lands inside the round.
      std::vector<double> idle;
      for (const glm::vec3& p : SurfacePoints(planet, 9, 17 + static_cast<std::uint32_t>(g)))
        idle.push_back(IdleLatency(planet, p, group.radius));
      windows[g] = 0.5 * Percentile(idle, 0.5);
      for (int first = 0; first < kStrikes; first += group.batch) {
        planet.Regenerate();
        planet.Finish();
        const auto seed = static_cast<std::uint32_t>(21 + 1000 * g + first);
        StrikeStream(planet, SurfacePoints(planet, group.batch, seed), group.radius, windows[g],
                     random, results[g]);
      }
    }
  }
  Summary summary(state);
  double worst = 0.0, worstEdit = 0.0;
  for (std::size_t g = 0; g < std::size(groups); ++g) {
    const StreamResult& r = results[g];
    const double p99 = Percentile(r.latencies, 0.99);
    worst = std::max(worst, p99);
    worstEdit = std::max(worstEdit, Percentile(r.editCost, 0.99));
    summary.Add(groups[g].name, "ms", p99);
    // Shown with the run, not summarised: how the strikes met the rounds.
    const std::string radius = groups[g].name + std::string(groups[g].name).rfind('_') + 1;
    state.counters["samples_" + radius] = static_cast<double>(r.latencies.size());
    state.counters["p50_ms_" + radius] = Percentile(r.latencies, 0.5);
    state.counters["window_ms_" + radius] = windows[g];
    state.counters["in_flight_share_" + radius] =
        r.latencies.empty() ? 0.0 : r.arrivedInFlight / static_cast<double>(r.latencies.size());
    state.counters["unchanged_" + radius] = r.changedNothing;
    state.counters["edit_ms_p99_" + radius] = Percentile(r.editCost, 0.99);
    state.counters["update_ms_p99_" + radius] = Percentile(r.updateCost, 0.99);
  }
  summary.Add("strike_to_live_p99_ms_2threads", "ms", worst);
  // What a strike costs the main thread before any worker helps: applying the sphere to the
  // samples (the gather for its round follows in the next Update).
  summary.Add("strike_edit_main_thread_p99_ms", "ms", worstEdit);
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
