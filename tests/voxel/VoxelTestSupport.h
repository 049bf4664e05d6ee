// Shared fixtures for voxel tests: a small planet that generates in milliseconds, and checks
// over the union of chunk meshes.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "voxel/ChunkMesh.h"
#include "voxel/PlanetVolume.h"

namespace voxel::testing {

// A planet of radius 3 in a 4³-chunk volume (8 units across) at the game's voxel size.
inline PlanetVolumeSettings SmallVolume(int workers) {
  PlanetVolumeSettings settings;
  settings.chunkCounts = glm::ivec3(4);
  settings.workerCount = workers;
  return settings;
}

inline WorldSettings SmallPlanet(std::uint64_t seed = 5) {
  WorldSettings world;
  world.seed = seed;
  world.radius = 3.0f;
  world.mountainHeight = 0.2f;
  world.valleyDepth = 0.12f;
  world.craterCount = 8;
  world.craterRadius = 0.6f;
  world.craterDepth = 0.12f;
  return world;
}

inline SphereEdit Strike(const glm::vec3& centre, float radius) {
  SphereEdit edit;
  edit.centre = centre;
  edit.radius = radius;
  edit.depth = 7;
  edit.value = 2.0f;
  edit.mode = ModifyMode::Empty;
  edit.dimension = 0;
  return edit;
}

// Directed edges of the union of meshes, vertices identified by their exact position. A closed,
// consistently wound surface has every directed edge exactly once and its reverse exactly once.
struct EdgeReport {
  std::size_t triangles = 0;
  std::size_t badEdges = 0;  // directed edges seen twice, or without their reverse
  std::size_t degenerate = 0;
};

inline EdgeReport CheckClosed(const std::vector<const ChunkMesh*>& meshes) {
  struct Key {
    float x, y, z;
    bool operator<(const Key& o) const { return std::memcmp(this, &o, sizeof(Key)) < 0; }
  };
  std::map<Key, int> ids;
  std::map<std::pair<int, int>, int> edges;
  EdgeReport report;
  for (const ChunkMesh* mesh : meshes) {
    std::vector<int> global(mesh->positions.size());
    for (std::size_t i = 0; i < global.size(); ++i) {
      const glm::vec3& p = mesh->positions[i];
      global[i] = ids.emplace(Key{p.x, p.y, p.z}, static_cast<int>(ids.size())).first->second;
    }
    for (std::size_t t = 0; t < mesh->indices.size(); t += 3) {
      const int a = global[mesh->indices[t]], b = global[mesh->indices[t + 1]];
      const int c = global[mesh->indices[t + 2]];
      ++report.triangles;
      if (a == b || b == c || c == a) ++report.degenerate;
      ++edges[{a, b}];
      ++edges[{b, c}];
      ++edges[{c, a}];
    }
  }
  for (const auto& [edge, count] : edges) {
    const auto reverse = edges.find({edge.second, edge.first});
    if (count != 1 || reverse == edges.end() || reverse->second != 1) ++report.badEdges;
  }
  return report;
}

inline std::vector<const ChunkMesh*> LiveMeshes(const PlanetVolume& planet) {
  std::vector<const ChunkMesh*> meshes;
  for (int i = 0; i < planet.ChunkCount(); ++i) {
    if (planet.Surface(i).mesh) meshes.push_back(planet.Surface(i).mesh.get());
  }
  return meshes;
}

// FNV-1a over every byte of every live mesh, in chunk order.
inline std::uint64_t SurfaceHash(const PlanetVolume& planet) {
  std::uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < bytes; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
  };
  for (int i = 0; i < planet.ChunkCount(); ++i) {
    const ChunkMesh* mesh = planet.Surface(i).mesh.get();
    mix(&i, sizeof(i));
    if (!mesh) continue;
    mix(mesh->positions.data(), mesh->positions.size() * sizeof(glm::vec3));
    mix(mesh->normals.data(), mesh->normals.size() * sizeof(glm::vec3));
    mix(mesh->indices.data(), mesh->indices.size() * sizeof(std::uint32_t));
  }
  return hash;
}

}  // namespace voxel::testing
