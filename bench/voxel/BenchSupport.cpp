/*
 * Builds the planet the voxel benchmarks measure and turns timings and memory readings into
 * published figures. The planet is generated inside an application with a scratch data directory,
 * struck at seeded surface points and finished, and then the padded samples of its surface chunks
 * are copied out. A benchmark collects its times, reduces them to a percentile or a minimum and
 * hands them to a Summary, which sets the label when it is destroyed.
 */
#include "voxel/BenchSupport.h"

#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>
#include <random>
#include <string>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Layers.h"
#include "voxel/VoxelVolume.h"

namespace bench {

voxel::SphereEdit Strike(const glm::vec3& centre, float radius) {
  voxel::SphereEdit edit;
  edit.centre = centre;
  edit.radius = radius;
  edit.depth = 7;
  edit.value = 2.0f;
  edit.mode = voxel::ModifyMode::Empty;
  edit.dimension = 0;
  return edit;
}

// Rays start 20 units from the origin and point inwards, and a miss is dropped and redrawn. The
// loop ends only after count hits, so the planet must have surface to meet.
std::vector<glm::vec3> SurfacePoints(const voxel::PlanetVolume& planet, int count,
                                     std::uint32_t seed) {
  std::mt19937 random(seed);
  std::normal_distribution<float> normal;
  std::vector<glm::vec3> points;
  while (static_cast<int>(points.size()) < count) {
    const glm::vec3 d = glm::normalize(glm::vec3(normal(random), normal(random), normal(random)));
    voxel::SurfaceHit hit;
    if (planet.Raycast(d * 20.0f, -d, 1000.0f, hit)) points.push_back(hit.point);
  }
  return points;
}

CarvedPlanet::CarvedPlanet() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "crater-voxel-bench-XXXXXX").string();
  if (mkdtemp(pattern.data())) scratch = pattern;
  engine::Application::Options options;
  options.dataDir = scratch / "data";  // never the player's own data directory
  app = std::make_unique<engine::Application>(options);
  engine::GameObject* object = engine::GameObject::Create("HeavenlyBody");
  // Inactive until the layer and the volume are in place, because activation is what adds the
  // collider.
  object->SetActive(false);
  object->layer = engine::Layers::kHeavenlyBody;
  auto* volume = object->AddComponent<voxel::VoxelVolume>();
  object->SetActive(true);  // adds the VoxelSurfaceCollider the game's rays meet
  planet = &volume->Volume();
  planet->SetKeepsFullMeshes(true);  // the peers are given the full surfaces rays meet
  planet->Regenerate();
  planet->Finish();
  // All targets are found before the first strike, so they lie on the uncarved surface.
  const std::vector<glm::vec3> targets = SurfacePoints(*planet, 30, 11);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    // Of the 30 strikes, 0 and 15 get radius 3, seven (4, 8, ... 28) get radius 1 and the other 21
    // get 0.3.
    const float radius = i % 15 == 0 ? 3.0f : (i % 4 == 0 ? 1.0f : 0.3f);
    planet->ModifySphere(Strike(targets[i], radius));
  }
  volume->Finish();
  for (int i = 0; i < planet->ChunkCount(); ++i) {
    if (planet->Surface(i).Empty()) continue;
    surfaceChunks.emplace_back();
    planet->Samples().CopyPadded(planet->Grid().ChunkCoord(i), surfaceChunks.back());
  }
  triangles = planet->TriangleCount();
}

CarvedPlanet::~CarvedPlanet() {
  // The application goes before the directory it was given is deleted.
  app.reset();
  std::error_code ignored;
  if (!scratch.empty()) std::filesystem::remove_all(scratch, ignored);
}

const CarvedPlanet& GetCarvedPlanet() {
  static const CarvedPlanet carved;
  return carved;
}

std::uint32_t PlanetRayMask() { return engine::Layers::Mask(engine::Layers::kHeavenlyBody); }

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Nearest rank: for 30 values, 0.5 gives index 14 and 0.99 gives index 29. Sorting works on a
// copy, so callers can still pair their samples by index afterwards.
double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(std::ceil(fraction * values.size())) - 1;
  return values[std::min(index, values.size() - 1)];
}

double Minimum(const std::vector<double>& values) {
  return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

void Summary::Add(const std::string& name, const std::string& unit, double ours,
                  std::optional<double> peer) {
  state.counters[name + ":ours"] = ours;
  if (peer) state.counters[name + ":peer"] = *peer;
  label += (label.empty() ? "" : ";") + name + "=" + unit;
}

// The state must outlive the summary, which holds it by reference.
Summary::~Summary() { state.SetLabel(label); }

std::size_t HeapInUse() { return mallinfo2().uordblks; }

std::size_t ResidentBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  unsigned long totalPages = 0, residentPages = 0;
  // The second field is the resident size, counted in pages.
  const bool read = std::fscanf(statm, "%lu %lu", &totalPages, &residentPages) == 2;
  std::fclose(statm);
  return read ? residentPages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

}  // namespace bench
