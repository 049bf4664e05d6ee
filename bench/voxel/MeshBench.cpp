// Meshing the carved planet: our chunk mesher against OpenVDB's volumeToMesh (adaptivity 0, one
// thread) on the same samples, and our collider build against our own meshing. Our side pays
// what the game pays per chunk: the gather of its padded samples out of the live volume (on the
// main thread, when a round starts) and then the mesher.
#include <openvdb/openvdb.h>
#include <openvdb/tools/SignedFloodFill.h>
#include <openvdb/tools/VolumeToMesh.h>
#include <tbb/global_control.h>

#include "engine/physics/TriangleBvh.h"
#include "voxel/BenchSupport.h"
#include "voxel/ChunkMesher.h"

namespace bench {
namespace {

// The same samples as an OpenVDB level set: the narrow band as active voxels (values in world
// units, iso-surface at 0 like ours), the rest flood-filled by sign.
openvdb::FloatGrid::Ptr LevelSetOf(const voxel::Volume& volume) {
  const voxel::VoxelGrid& grid = volume.Grid();
  const float toWorld = grid.VoxelSize() / voxel::kStepsPerVoxel;
  auto levelSet = openvdb::FloatGrid::create(128.0f * toWorld);
  levelSet->setTransform(openvdb::math::Transform::createLinearTransform(grid.VoxelSize()));
  levelSet->setGridClass(openvdb::GRID_LEVEL_SET);
  auto access = levelSet->getAccessor();
  for (int i = 0; i < grid.ChunkCount(); ++i) {
    const voxel::ChunkSamples& chunk = volume.Chunk(i);
    if (chunk.IsUniform()) continue;
    const glm::ivec3 origin = grid.ChunkCoord(i) * voxel::kChunkSize;
    for (int z = 0; z < voxel::kChunkSize; ++z) {
      for (int y = 0; y < voxel::kChunkSize; ++y) {
        for (int x = 0; x < voxel::kChunkSize; ++x) {
          const voxel::Sample s = chunk.Get(x, y, z);
          if (s == voxel::kSolid || s == voxel::kEmpty) continue;
          access.setValue(openvdb::Coord(origin.x + x, origin.y + y, origin.z + z),
                          voxel::IsoValue(s) * toWorld);
        }
      }
    }
  }
  openvdb::tools::signedFloodFill(levelSet->tree());
  return levelSet;
}

void MeshVsOpenVdb(benchmark::State& state) {
  const CarvedPlanet& carved = GetCarvedPlanet();
  const voxel::VoxelGrid& grid = carved.planet->Grid();
  openvdb::initialize();
  const openvdb::FloatGrid::Ptr levelSet = LevelSetOf(carved.planet->Samples());
  std::vector<double> ours, peer;
  std::size_t ourTriangles = 0, peerTriangles = 0;
  const voxel::Volume& samples = carved.planet->Samples();
  voxel::ChunkMesh mesh;
  voxel::PaddedChunk gathered;
  std::vector<double> gather;
  for (auto _ : state) {
    ourTriangles = 0;
    Clock::time_point start = Clock::now();
    for (const voxel::PaddedChunk& chunk : carved.surfaceChunks) {
      samples.CopyPadded(chunk.chunk, gathered);
      voxel::ChunkMesher::Build(gathered, grid, mesh);
      ourTriangles += mesh.TriangleCount();
    }
    ours.push_back(MillisecondsSince(start));
    start = Clock::now();
    for (const voxel::PaddedChunk& chunk : carved.surfaceChunks) {
      samples.CopyPadded(chunk.chunk, gathered);
      benchmark::DoNotOptimize(gathered);
    }
    gather.push_back(MillisecondsSince(start));
    tbb::global_control oneThread(tbb::global_control::max_allowed_parallelism, 1);
    std::vector<openvdb::Vec3s> points;
    std::vector<openvdb::Vec3I> triangles;
    std::vector<openvdb::Vec4I> quads;
    start = Clock::now();
    openvdb::tools::volumeToMesh(*levelSet, points, triangles, quads, 0.0, 0.0);
    peer.push_back(MillisecondsSince(start));
    peerTriangles = triangles.size() + 2 * quads.size();
  }
  Summary summary(state);
  summary.Add("mesh_vs_openvdb", "ns/triangle", Minimum(ours) * 1e6 / ourTriangles,
              Minimum(peer) * 1e6 / peerTriangles);
  summary.Add("mesh_us_per_surface_chunk", "us",
              Minimum(ours) * 1e3 / static_cast<double>(carved.surfaceChunks.size()));
  summary.Add("mesh_triangles_carved_planet", "triangles", static_cast<double>(ourTriangles),
              static_cast<double>(peerTriangles));
  // Shown with the run, not summarised: the gather's share of our side.
  state.counters["gather_us_per_surface_chunk"] =
      Minimum(gather) * 1e3 / static_cast<double>(carved.surfaceChunks.size());
}
BENCHMARK(MeshVsOpenVdb)->Iterations(7)->Unit(benchmark::kMillisecond);

void ColliderBuildVsMesh(benchmark::State& state) {
  const CarvedPlanet& carved = GetCarvedPlanet();
  const voxel::VoxelGrid& grid = carved.planet->Grid();
  std::vector<voxel::ChunkMesh> meshes(carved.surfaceChunks.size());
  for (std::size_t i = 0; i < meshes.size(); ++i) {
    voxel::ChunkMesher::Build(carved.surfaceChunks[i], grid, meshes[i]);
  }
  // Both build into fresh objects, as a surface job does.
  std::vector<double> mesh, collider;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    for (const voxel::PaddedChunk& chunk : carved.surfaceChunks) {
      voxel::ChunkMesh fresh;
      voxel::ChunkMesher::Build(chunk, grid, fresh);
      benchmark::DoNotOptimize(fresh);
    }
    mesh.push_back(MillisecondsSince(start));
    start = Clock::now();
    for (const voxel::ChunkMesh& m : meshes) {
      engine::TriangleBvh bvh;
      bvh.Build(m.positions, m.indices);
      benchmark::DoNotOptimize(bvh);
    }
    collider.push_back(MillisecondsSince(start));
  }
  const double chunks = static_cast<double>(meshes.size());
  Summary summary(state);
  summary.Add("collider_build_vs_mesh", "us/chunk", Minimum(collider) * 1e3 / chunks,
              Minimum(mesh) * 1e3 / chunks);
}
BENCHMARK(ColliderBuildVsMesh)->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
