// What the voxel benchmarks share: the carved full-size planet they all measure (built once, on
// a planet object in a headless application as the game has it), surface points to strike,
// timing helpers, and how a result reaches build/bench-summary.json.
//
// Summary protocol (read by scripts/run-bench): a benchmark publishes an entry NAME as the
// counters "NAME:ours" and, when there is a peer, "NAME:peer", both costs in the entry's unit,
// and adds "NAME=UNIT" to its label (entries separated by ';').
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "voxel/PaddedChunk.h"
#include "voxel/PlanetVolume.h"

namespace engine {
class Application;
}

namespace bench {

struct CarvedPlanet {
  CarvedPlanet();
  ~CarvedPlanet();
  CarvedPlanet(const CarvedPlanet&) = delete;
  CarvedPlanet& operator=(const CarvedPlanet&) = delete;

  std::filesystem::path scratch;  // the application's data directory, removed afterwards
  std::unique_ptr<engine::Application> app;
  // The volume of the planet object (VoxelVolume and VoxelSurfaceCollider on the planet layer),
  // so that engine::Physics rays take the game's own path to it.
  voxel::PlanetVolume* planet = nullptr;
  std::vector<voxel::PaddedChunk> surfaceChunks;  // padded samples of every chunk with surface
  std::size_t triangles = 0;
};

// The default planet with 30 strikes of radius 0.3, 1 and 3 carved into it, rebuilt and live.
const CarvedPlanet& GetCarvedPlanet();
// The layer mask the game's weapon and picking rays use.
std::uint32_t PlanetRayMask();

// Points on the live surface hit by rays from random directions (seeded).
std::vector<glm::vec3> SurfacePoints(const voxel::PlanetVolume& planet, int count,
                                     std::uint32_t seed);

voxel::SphereEdit Strike(const glm::vec3& centre, float radius);

using Clock = std::chrono::steady_clock;
double MillisecondsSince(Clock::time_point start);

double Percentile(std::vector<double> values, double fraction);
double Minimum(const std::vector<double>& values);

// Collects a benchmark's summary entries and writes them to its counters and label.
class Summary {
 public:
  explicit Summary(benchmark::State& benchmarkState) : state(benchmarkState) {}
  ~Summary();
  Summary(const Summary&) = delete;
  Summary& operator=(const Summary&) = delete;

  void Add(const std::string& name, const std::string& unit, double ours,
           std::optional<double> peer = std::nullopt);

 private:
  benchmark::State& state;
  std::string label;
};

// Bytes of heap in use (allocator statistics), to tell a leak from a growing surface.
std::size_t HeapInUse();
// Bytes of the process resident in memory (0 when /proc cannot tell), heap, driver and all.
std::size_t ResidentBytes();

}  // namespace bench
