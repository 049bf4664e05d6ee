// Shared fixtures for voxel tests: a small planet that generates in milliseconds, and checks
// over the union of chunk meshes.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "voxel/ChunkMesh.h"
#include "voxel/ChunkReducer.h"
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

// Where a ray from far out towards the centre meets the live surface.
inline glm::vec3 SurfacePoint(const PlanetVolume& planet, const glm::vec3& direction) {
  SurfaceHit hit;
  EXPECT_TRUE(planet.Raycast(direction * 20.0f, -direction, 1000.0f, hit));
  return hit.point;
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

// Distance from p to the triangle abc (closest point by Voronoi regions).
inline float PointTriangleDistance(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
  const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return glm::length(ap);
  const glm::vec3 bp = p - b;
  const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return glm::length(bp);
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return glm::distance(p, a + ab * (d1 / (d1 - d3)));
  const glm::vec3 cp = p - c;
  const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return glm::length(cp);
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return glm::distance(p, a + ac * (d2 / (d2 - d6)));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
    return glm::distance(p, b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6))));
  }
  const float denom = 1.0f / (va + vb + vc);
  return glm::distance(p, a + ab * (vb * denom) + ac * (vc * denom));
}

inline std::vector<const ChunkMesh*> LiveMeshes(const PlanetVolume& planet) {
  std::vector<const ChunkMesh*> meshes;
  for (int i = 0; i < planet.ChunkCount(); ++i) {
    if (planet.Surface(i).mesh) meshes.push_back(planet.Surface(i).mesh.get());
  }
  return meshes;
}

inline std::vector<const ChunkMesh*> LiveRenderMeshes(const PlanetVolume& planet) {
  std::vector<const ChunkMesh*> meshes;
  for (int i = 0; i < planet.ChunkCount(); ++i) {
    if (planet.Surface(i).renderMesh) meshes.push_back(planet.Surface(i).renderMesh.get());
  }
  return meshes;
}

// Whether drawn is, bit for bit, the render mesh the reduction makes of full at this voxel size.
inline bool IsReductionOf(const ChunkMesh& drawn, const ChunkMesh& full, float voxelSize) {
  ChunkMesh expected;
  ChunkReducer::Build(full, ChunkReducer::kMaxErrorVoxels * voxelSize, expected);
  return drawn.positions == expected.positions && drawn.normals == expected.normals &&
         drawn.interior == expected.interior && drawn.indices == expected.indices;
}

// FNV-1a over every byte (interior marks included) of every live mesh and, unless left out, render mesh, in chunk order.
inline std::uint64_t SurfaceHash(const PlanetVolume& planet, bool withRenderMeshes = true) {
  std::uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < bytes; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
  };
  for (int i = 0; i < planet.ChunkCount(); ++i) {
    mix(&i, sizeof(i));
    const ChunkSurface& surface = planet.Surface(i);
    for (const ChunkMesh* mesh : {surface.mesh.get(), withRenderMeshes ? surface.renderMesh.get() : nullptr}) {
      if (!mesh) continue;
      mix(mesh->positions.data(), mesh->positions.size() * sizeof(glm::vec3));
      mix(mesh->normals.data(), mesh->normals.size() * sizeof(glm::vec3));
      mix(mesh->interior.data(), mesh->interior.size());
      mix(mesh->indices.data(), mesh->indices.size() * sizeof(std::uint32_t));
    }
  }
  return hash;
}

}  // namespace voxel::testing
