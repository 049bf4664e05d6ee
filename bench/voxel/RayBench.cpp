// Rays against the carved planet's live surface: picking rays (1000 units, from a camera
// distance) and weapon trigger rays (0.6 units, near the surface), ours against Embree's
// rtcIntersect1 on the same triangles, one thread each; hits must agree. Ours go the way the
// game's do: engine::Physics::Raycast on the planet layer, through the planet's collider and
// its inside-rock check, to the volume's surface.
#include <embree3/rtcore.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <random>

#include "engine/physics/Physics.h"
#include "voxel/BenchSupport.h"

namespace bench {
namespace {

struct Ray {
  glm::vec3 origin;
  glm::vec3 direction;  // unit
  float length;
};

class EmbreeScene {
 public:
  explicit EmbreeScene(const voxel::PlanetVolume& planet) : device(rtcNewDevice(nullptr)) {
    scene = rtcNewScene(device);
    std::size_t vertices = 0, triangles = 0;
    for (int i = 0; i < planet.ChunkCount(); ++i) {
      if (const auto& mesh = planet.Surface(i).mesh) {
        vertices += mesh->positions.size();
        triangles += mesh->TriangleCount();
      }
    }
    RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
    auto* v = static_cast<float*>(rtcSetNewGeometryBuffer(
        geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), vertices));
    auto* t = static_cast<unsigned*>(rtcSetNewGeometryBuffer(
        geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), triangles));
    unsigned base = 0;
    for (int i = 0; i < planet.ChunkCount(); ++i) {
      const auto& mesh = planet.Surface(i).mesh;
      if (!mesh) continue;
      for (const glm::vec3& p : mesh->positions) {
        *v++ = p.x;
        *v++ = p.y;
        *v++ = p.z;
      }
      for (std::uint32_t index : mesh->indices) *t++ = base + index;
      base += static_cast<unsigned>(mesh->positions.size());
    }
    rtcCommitGeometry(geometry);
    rtcAttachGeometry(scene, geometry);
    rtcReleaseGeometry(geometry);
    rtcCommitScene(scene);
  }
  ~EmbreeScene() {
    rtcReleaseScene(scene);
    rtcReleaseDevice(device);
  }
  EmbreeScene(const EmbreeScene&) = delete;
  EmbreeScene& operator=(const EmbreeScene&) = delete;

  // Distance to the nearest hit, or a negative value for a miss.
  float Intersect(const Ray& ray) const {
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    RTCRayHit hit{};
    hit.ray.org_x = ray.origin.x;
    hit.ray.org_y = ray.origin.y;
    hit.ray.org_z = ray.origin.z;
    hit.ray.dir_x = ray.direction.x;
    hit.ray.dir_y = ray.direction.y;
    hit.ray.dir_z = ray.direction.z;
    hit.ray.tnear = 0.0f;
    hit.ray.tfar = ray.length;
    hit.ray.mask = ~0u;
    hit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    rtcIntersect1(scene, &context, &hit);
    return hit.hit.geomID == RTC_INVALID_GEOMETRY_ID ? -1.0f : hit.ray.tfar;
  }

 private:
  RTCDevice device;
  RTCScene scene;
};

// From cameras 25 units out towards points within 7 units of the centre (some miss).
std::vector<Ray> PickingRays(int count) {
  std::mt19937 random(41);
  std::normal_distribution<float> normal;
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::vector<Ray> rays;
  for (int i = 0; i < count; ++i) {
    const glm::vec3 eye =
        25.0f * glm::normalize(glm::vec3(normal(random), normal(random), normal(random)));
    const glm::vec3 target = 7.0f * glm::vec3(unit(random), unit(random), unit(random));
    rays.push_back({eye, glm::normalize(target - eye), 1000.0f});
  }
  return rays;
}

// From 0.3 units above surface points, mostly heading down into the surface.
std::vector<Ray> TriggerRays(const voxel::PlanetVolume& planet, int count) {
  std::mt19937 random(43);
  std::normal_distribution<float> normal;
  std::vector<Ray> rays;
  for (const glm::vec3& p : SurfacePoints(planet, count, 45)) {
    const glm::vec3 up = glm::normalize(p);
    const glm::vec3 wobble(normal(random), normal(random), normal(random));
    const bool down = rays.size() % 4 != 0;
    const glm::vec3 direction = glm::normalize(down ? -up + 0.4f * wobble : wobble);
    rays.push_back({p + 0.3f * up, direction, 0.6f});
  }
  return rays;
}

void CompareRays(benchmark::State& state, const std::vector<Ray>& rays, const char* name) {
  const CarvedPlanet& carved = GetCarvedPlanet();
  const EmbreeScene embree(*carved.planet);
  const std::uint32_t mask = PlanetRayMask();
  std::vector<double> ours, peer, volumeOnly;
  int disagreements = 0, hits = 0;
  std::vector<float> ourDistances(rays.size()), peerDistances(rays.size());
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    for (std::size_t i = 0; i < rays.size(); ++i) {
      engine::RaycastHit hit;
      const bool found =
          engine::Physics::Raycast(rays[i].origin, rays[i].direction, rays[i].length, mask, hit);
      ourDistances[i] = found ? hit.distance : -1.0f;
    }
    ours.push_back(MillisecondsSince(start));
    start = Clock::now();
    for (const Ray& ray : rays) {
      voxel::SurfaceHit hit;
      benchmark::DoNotOptimize(carved.planet->Raycast(ray.origin, ray.direction, ray.length, hit));
    }
    volumeOnly.push_back(MillisecondsSince(start));
    start = Clock::now();
    for (std::size_t i = 0; i < rays.size(); ++i) peerDistances[i] = embree.Intersect(rays[i]);
    peer.push_back(MillisecondsSince(start));
  }
  for (std::size_t i = 0; i < rays.size(); ++i) {
    hits += ourDistances[i] >= 0.0f;
    const bool same = (ourDistances[i] < 0.0f) == (peerDistances[i] < 0.0f) &&
                      std::abs(ourDistances[i] - peerDistances[i]) <= 1e-3f;
    disagreements += !same;
  }
  const double count = static_cast<double>(rays.size());
  Summary summary(state);
  summary.Add(name, "ns/ray", Minimum(ours) * 1e6 / count, Minimum(peer) * 1e6 / count);
  summary.Add(std::string(name) + "_disagreements", "rays", disagreements);
  summary.Add(std::string(name) + "_hit_fraction", "share", hits / count);
  // Shown with the run, not summarised: the volume's surface query alone, without the game's way
  // to it.
  state.counters["volume_only_ns_per_ray"] = Minimum(volumeOnly) * 1e6 / count;
}

void RayPickVsEmbree(benchmark::State& state) {
  CompareRays(state, PickingRays(50000), "ray_pick_vs_embree");
}
BENCHMARK(RayPickVsEmbree)->Iterations(5)->Unit(benchmark::kMillisecond);

void RayTriggerVsEmbree(benchmark::State& state) {
  CompareRays(state, TriggerRays(*GetCarvedPlanet().planet, 50000), "ray_trigger_vs_embree");
}
BENCHMARK(RayTriggerVsEmbree)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
