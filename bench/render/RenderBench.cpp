// The heaviest battle drawn as the game draws it: offscreen at 1280x720 by the engine's renderer
// on Mesa's llvmpipe with two threads (set by this bench's main), every frame finished, the
// process and its two voxel workers pinned to two cores by scripts/run-bench. Measures the whole
// main-thread frame over the steady battle, the heap allocations it makes (C malloc included; the
// game's and engine's apart from those the GL driver makes for itself inside GL calls),
// how resident memory grows over 1000 of its frames, and on the intact planet the planet's
// triangles per pixel it covers and what its reduced render mesh saves over the full one.
#include <optional>
#include <string>
#include <vector>

#include "battle/BattleScenario.h"
#include "battle/MainThreadAllocations.h"
#include "battle/SteadyState.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "game/BattleProbe.h"
#include "platform/SdlPlatform.h"
#include "voxel/BenchSupport.h"
#include "voxel/VoxelVolume.h"

namespace bench {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kWorkers = 2;
// Drawn frames are slow today: the warm-up is also bounded in real time.
constexpr WarmUpLimits kWarmUp{8 * 60, 5 * 60, 20 * 60, 60.0};
constexpr int kSteadyFrames = 1000;
constexpr int kRedrawsUnmeasured = 10;  // shaders, uploads, batches and caches settle first
constexpr int kRedraws = 30;
constexpr int kComparisonRounds = 3;
constexpr int kTurningFrames = 100;  // of a full-mesh and a reduced-mesh planet each, alternating

// The intact planet as the camera first shows it, the frame redrawn without stepping the game.
struct IntactPlanet {
  int planetTriangles = 0;  // drawn for the planet's chunks
  long coveredPixels = 0;   // where the planet shows in the frame
  std::vector<double> redrawMs;  // the whole frame drawn and finished, each time
};

BattleScenario::Options Scenario(bool reduceRenderMesh) {
  return BattleScenario::Options{.workerCount = kWorkers,
                                 .render = true,
                                 .width = kWidth,
                                 .height = kHeight,
                                 .reduceRenderMesh = reduceRenderMesh};
}

void ShowPlanet(voxel::VoxelVolume& volume, bool shown) {
  for (int chunk = 0; chunk < volume.Volume().ChunkCount(); ++chunk) {
    if (engine::MeshRenderer* renderer = volume.ChunkRenderer(chunk)) renderer->SetEnabled(shown);
  }
}

long DifferentPixels(const engine::Texture2D& a, const engine::Texture2D& b) {
  long different = 0;
  for (std::size_t i = 0; i + 3 < a.pixels.size() && i + 3 < b.pixels.size(); i += 4) {
    if (a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] || a.pixels[i + 2] != b.pixels[i + 2]) {
      ++different;
    }
  }
  return different;
}

// The frame with and without the planet's chunks: the triangles and the pixels that differ are
// the planet's (what covers it, the interface, is the same in both).
std::optional<IntactPlanet> MeasureIntact(BattleScenario& battle) {
  platform::SdlPlatform& sdl = *battle.Platform();
  voxel::VoxelVolume* volume = BattleProbe::PlanetVolume();
  if (!volume) return std::nullopt;
  IntactPlanet intact;
  // What drawing the planet costs: every redraw draws it all, as a frame of a turning camera does.
  sdl.GetRenderer().SetHeldLayer(false);
  for (int i = 0; i < kRedrawsUnmeasured; ++i) sdl.Redraw();
  for (int i = 0; i < kRedraws; ++i) {
    const Clock::time_point start = Clock::now();
    sdl.Redraw();
    intact.redrawMs.push_back(MillisecondsSince(start));
  }
  const int allTriangles = sdl.GetRenderer().LastFrameStats().triangles;
  const std::shared_ptr<engine::Texture2D> withPlanet = sdl.ReadPixels();
  ShowPlanet(*volume, false);
  sdl.Redraw();
  intact.planetTriangles = allTriangles - sdl.GetRenderer().LastFrameStats().triangles;
  intact.coveredPixels = DifferentPixels(*withPlanet, *sdl.ReadPixels());
  ShowPlanet(*volume, true);
  sdl.Redraw();
  return intact;
}

// A small turn of the main camera about the planet at the origin.
void TurnCamera() {
  if (engine::Camera* camera = engine::Camera::Main()) camera->transform->RotateAround(glm::vec3(0.0f), glm::vec3(0, 1, 0), 0.5f);
}

double Megabytes(std::size_t bytes) { return static_cast<double>(bytes) / (1 << 20); }

// The intact planet drawn with its reduced or its full-resolution mesh, in a scenario of its own.
std::optional<IntactPlanet> IntactPlanetDrawn(bool reduceRenderMesh, std::string& error) {
  BattleScenario intact(Scenario(reduceRenderMesh));
  error = intact.Load();
  if (!error.empty()) return std::nullopt;
  std::optional<IntactPlanet> measured = MeasureIntact(intact);
  if (!measured) error = "no planet volume";
  return measured;
}

void RenderFrameTwoThreads(benchmark::State& state) {
  IntactPlanet full, reduced;
  std::vector<double> frameMs, turningMs;
  double allocationsPerFrame = 0.0, driverAllocationsPerFrame = 0.0;
  double residentBeforeMb = 0.0, residentAfterMb = 0.0, heapGrowthMb = 0.0;
  int layerWholeFrames = 0, layerPartFrames = 0;
  int warmUpFrames = 0, launches = 0, startTriangles = 0, endTriangles = 0, driverObjects = 0, steadyGrowth = 0;
  for (auto _ : state) {
    std::string error;
    {
      BattleScenario battle(Scenario(true));
      if (error = battle.Start(); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
      }
      warmUpFrames = WarmUp(battle, kWarmUp);
      driverObjects = MainThreadAllocations::SeparateGlDriver();
      startTriangles = battle.Platform()->GetRenderer().LastFrameStats().triangles;
      const int launchesBefore = battle.Launches();
      const int growthBefore = PooledGrowth();
      const std::int64_t allocationsBefore = MainThreadAllocations::Count();
      const std::int64_t driverAllocationsBefore = MainThreadAllocations::DriverCount();
      const std::size_t residentBefore = ResidentBytes();
      const std::size_t heapBefore = HeapInUse();
      MainThreadAllocations::TraceNext(MainThreadAllocations::TraceRequested());
      for (int i = 0; i < kSteadyFrames; ++i) {
        frameMs.push_back(battle.Frame());
        const engine::RenderStats& drawn = battle.Platform()->GetRenderer().LastFrameStats();
        layerWholeFrames += drawn.layerRedrawnWhole ? 1 : 0;
        layerPartFrames += drawn.layerPartsRedrawn > 0 ? 1 : 0;
      }
      MainThreadAllocations::TraceNext(0);
      residentBeforeMb = Megabytes(residentBefore);
      residentAfterMb = Megabytes(ResidentBytes());
      heapGrowthMb = Megabytes(HeapInUse()) - Megabytes(heapBefore);
      allocationsPerFrame = static_cast<double>(MainThreadAllocations::Count() - allocationsBefore) / kSteadyFrames;
      driverAllocationsPerFrame =
          static_cast<double>(MainThreadAllocations::DriverCount() - driverAllocationsBefore) / kSteadyFrames;
      launches = battle.Launches() - launchesBefore;
      steadyGrowth = PooledGrowth() - growthBefore;
      endTriangles = battle.Platform()->GetRenderer().LastFrameStats().triangles;
      // The same battle while the camera turns: every frame draws the held layer whole, as a
      // player's drag does.
      for (int i = 0; i < kTurningFrames; ++i) {
        TurnCamera();
        turningMs.push_back(battle.Frame());
      }
    }
    // After the battle, which has warmed the process up (the first drawn frames of a process are
    // slower for a while, whatever is drawn); alternating, so that what else the machine runs
    // meets both alike.
    for (int round = 0; round < kComparisonRounds; ++round) {
      for (const bool reduce : {false, true}) {
        const std::optional<IntactPlanet> drawn = IntactPlanetDrawn(reduce, error);
        if (!drawn) {
          state.SkipWithError(((reduce ? "reduced mesh: " : "full mesh: ") + error).c_str());
          return;
        }
        IntactPlanet& kept = reduce ? reduced : full;
        kept.planetTriangles = drawn->planetTriangles;
        kept.coveredPixels = drawn->coveredPixels;
        kept.redrawMs.insert(kept.redrawMs.end(), drawn->redrawMs.begin(), drawn->redrawMs.end());
      }
    }
  }
  Summary summary(state);
  const std::string frames = "ms (whole frame drawn offscreen at 1280x720 and finished, llvmpipe, 2 cores)";
  summary.Add("render_frame_p50_ms_720p", frames, Percentile(frameMs, 0.50));
  summary.Add("render_frame_p99_ms_720p", frames, Percentile(frameMs, 0.99));
  summary.Add("render_triangles_per_covered_pixel", "planet triangles / pixels it covers (intact, 1280x720)",
              reduced.coveredPixels > 0 ? static_cast<double>(reduced.planetTriangles) / reduced.coveredPixels : 0.0);
  summary.Add("render_allocs_per_frame", "allocs (main thread, malloc and new, the game and engine's own)",
              allocationsPerFrame);
  summary.Add("render_driver_allocs_per_frame", "allocs (main thread, made by the GL driver inside GL calls)",
              driverAllocationsPerFrame);
  const double fullMs = Percentile(full.redrawMs, 0.5);
  const double reducedMs = Percentile(reduced.redrawMs, 0.5);
  summary.Add("render_full_vs_reduced", "full-mesh frame ms / reduced-mesh frame ms (median, intact planet)",
              reducedMs > 0.0 ? fullMs / reducedMs : 0.0);
  summary.Add("headless_rss_growth_mb_1000_frames", "MB resident (1000 offscreen frames of the battle after warm-up)",
              residentAfterMb - residentBeforeMb);
  // Shown with the run, not summarised: what the figures were made of.
  state.counters["planet_triangles"] = reduced.planetTriangles;
  state.counters["planet_triangles_full"] = full.planetTriangles;
  state.counters["covered_pixels"] = static_cast<double>(reduced.coveredPixels);
  state.counters["intact_frame_ms"] = reducedMs;
  state.counters["intact_frame_ms_full"] = fullMs;
  state.counters["covered_pixels_full"] = static_cast<double>(full.coveredPixels);
  // The battle carves and tunnels: the surface, and what holds it, grows while it is measured.
  state.counters["battle_triangles_start"] = startTriangles;
  state.counters["battle_triangles_end"] = endTriangles;
  state.counters["steady_launches"] = launches;
  // Of the measured frames, those that drew the held layer (sky and planet) again, whole or in parts.
  state.counters["layer_whole_frames"] = layerWholeFrames;
  state.counters["layer_part_frames"] = layerPartFrames;
  state.counters["turning_frame_p50_ms"] = Percentile(turningMs, 0.50);
  state.counters["turning_frame_p99_ms"] = Percentile(turningMs, 0.99);
  state.counters["warm_up_s"] = warmUpFrames / 60.0;
  // Pooled objects and routine-frame slabs made while measuring (0 when the warm-up was long enough).
  state.counters["steady_pool_growth"] = steadyGrowth;
  state.counters["driver_objects"] = driverObjects;  // loaded objects taken for the GL driver
  state.counters["rss_before_mb"] = residentBeforeMb;
  state.counters["rss_after_mb"] = residentAfterMb;
  state.counters["heap_in_use_growth_mb"] = heapGrowthMb;  // of the resident growth, what malloc holds
}
BENCHMARK(RenderFrameTwoThreads)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
