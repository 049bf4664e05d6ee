// The destruction meter against counting afresh. The meter keeps the removed solid samples from
// the edits: per strike it costs two counts of a chunk row (voxel::CountSolidRow, as it was at
// its first change and as it is after) for each chunk row the strike changed, and a division to
// read the share. Counting afresh reads every live chunk (one value for a uniform chunk, 32 KB
// for every other). Both on the default planet struck as the game strikes it (radius 0.3, 1 and
// 3); the meter's cost is timed over each strike's own changed chunk rows, replayed from copies
// taken before and after it (the replay must add up to the strike's own tally), the count over
// the volume just after that strike.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "voxel/BenchSupport.h"
#include "voxel/SolidCount.h"

namespace bench {
namespace {

// Where the chunk holding sample column x starts.
int ChunkStart(int x) {
  const float chunk = std::floor(static_cast<float>(x) / voxel::kChunkSize);
  return static_cast<int>(chunk) * voxel::kChunkSize;
}

// The samples within reach of a strike at `centre`, in sample space order, in whole chunk rows:
// each run of kChunkSize samples from an index that is a multiple of it is one chunk row.
void ReadAround(const voxel::PlanetVolume& planet, const glm::vec3& centre, float radius,
                std::vector<voxel::Sample>& out) {
  const voxel::VoxelGrid& grid = planet.Grid();
  const glm::vec3 c = grid.ToSampleSpace(centre);
  const float reach = radius / grid.VoxelSize() + 4.0f;
  const glm::ivec3 lo(glm::floor(c - reach)), hi(glm::ceil(c + reach));
  const int firstX = ChunkStart(lo.x), lastX = ChunkStart(hi.x) + voxel::kChunkSize - 1;
  out.clear();
  for (int z = lo.z; z <= hi.z; ++z) {
    for (int y = lo.y; y <= hi.y; ++y) {
      for (int x = firstX; x <= lastX; ++x) out.push_back(planet.Samples().Get({x, y, z}));
    }
  }
}

double NanosecondsPerRun(int runs, Clock::time_point start) { return MillisecondsSince(start) * 1e6 / runs; }

void DestructionMeterVsRescan(benchmark::State& state) {
  constexpr int kStrikes = 30;
  constexpr int kTallyRuns = 200;
  constexpr int kRescanRuns = 5;
  const float radii[] = {0.3f, 1.0f, 3.0f};
  voxel::PlanetVolume planet;
  std::vector<double> meter, rescan, share;
  std::vector<voxel::Sample> before, after;
  std::vector<std::size_t> changedRows;  // where each changed chunk row starts in both copies
  std::int64_t checksum = 0;
  for (auto _ : state) {
    planet.Regenerate();
    planet.Finish();
    const std::vector<glm::vec3> points = SurfacePoints(planet, kStrikes, 41);
    for (int i = 0; i < kStrikes; ++i) {
      const float radius = radii[i % 3];
      ReadAround(planet, points[i], radius, before);
      const std::int64_t removedBefore = planet.Samples().SolidRemoved();
      const Clock::time_point editStart = Clock::now();
      planet.ModifySphere(Strike(points[i], radius));
      const double editNs = MillisecondsSince(editStart) * 1e6;
      const std::int64_t removedByStrike = planet.Samples().SolidRemoved() - removedBefore;
      ReadAround(planet, points[i], radius, after);
      changedRows.clear();
      for (std::size_t row = 0; row < before.size(); row += voxel::kChunkSize) {
        if (!std::equal(&before[row], &before[row] + voxel::kChunkSize, &after[row])) {
          changedRows.push_back(row);
        }
      }
      std::int64_t replayed = 0;
      const Clock::time_point tallyStart = Clock::now();
      for (int run = 0; run < kTallyRuns; ++run) {
        std::int64_t removed = 0;
        for (const std::size_t row : changedRows) {
          removed += voxel::CountSolidRow(&before[row]) - voxel::CountSolidRow(&after[row]);
        }
        benchmark::DoNotOptimize(removed);
        replayed = removed;
        float shown = planet.DestroyedShare();
        benchmark::DoNotOptimize(shown);
        benchmark::ClobberMemory();
      }
      meter.push_back(NanosecondsPerRun(kTallyRuns, tallyStart));
      if (replayed != removedByStrike) {
        state.SkipWithError("the replayed rows do not add up to the strike's own tally");
        return;
      }
      const Clock::time_point rescanStart = Clock::now();
      for (int run = 0; run < kRescanRuns; ++run) {
        std::int64_t solid = voxel::CountSolid(planet.Samples());
        benchmark::DoNotOptimize(solid);
        checksum += solid;
      }
      rescan.push_back(NanosecondsPerRun(kRescanRuns, rescanStart));
      share.push_back(editNs > 0.0 ? meter.back() / editNs : 0.0);
    }
  }
  benchmark::DoNotOptimize(checksum);
  const double ours = Percentile(meter, 0.5), peer = Percentile(rescan, 0.5);
  Summary summary(state);
  summary.Add("destruction_meter_vs_rescan", "ns", ours, peer);
  state.counters["meter_ns_p99"] = Percentile(meter, 0.99);
  state.counters["rescan_ns_min"] = Minimum(rescan);
  state.counters["meter_share_of_strike_edit"] = Percentile(share, 0.5);
  // The ratio for each strike size (every third strike has the same radius).
  for (std::size_t r = 0; r < std::size(radii); ++r) {
    std::vector<double> ratios;
    for (std::size_t i = r; i < meter.size(); i += std::size(radii)) ratios.push_back(rescan[i] / meter[i]);
    state.counters["ratio_r" + std::to_string(radii[r]).substr(0, 3)] = Percentile(ratios, 0.5);
  }
  state.counters["destroyed_share_after"] = planet.DestroyedShare();
}
BENCHMARK(DestructionMeterVsRescan)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
