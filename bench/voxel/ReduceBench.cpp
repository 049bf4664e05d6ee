// The render meshes the planet is drawn with: how many triangles the reduction keeps of the full
// surface on the intact and the carved planet, and what it costs a worker per chunk beside the
// meshing itself.
#include "voxel/BenchSupport.h"
#include "voxel/ChunkMesher.h"
#include "voxel/ChunkReducer.h"

namespace bench {
namespace {

struct Reduced {
  double fullTriangles = 0.0;
  double keptTriangles = 0.0;
  double usPerChunk = 0.0;   // fastest pass
  double meshUsPerChunk = 0.0;
};

// Meshes every surface chunk once, then reduces each mesh into a fresh render mesh as the
// follow-up reduction of a live chunk does, a few passes over the planet.
Reduced MeasureReduction(const voxel::PlanetVolume& planet, int passes) {
  const voxel::VoxelGrid& grid = planet.Grid();
  std::vector<voxel::PaddedChunk> inputs;
  for (int i = 0; i < planet.ChunkCount(); ++i) {
    if (planet.Surface(i).Empty()) continue;
    inputs.emplace_back();
    planet.Samples().CopyPadded(grid.ChunkCoord(i), inputs.back());
  }
  std::vector<voxel::ChunkMesh> meshes(inputs.size());
  std::vector<double> meshing, reducing;
  Reduced out;
  for (int pass = 0; pass < passes; ++pass) {
    Clock::time_point start = Clock::now();
    for (std::size_t i = 0; i < inputs.size(); ++i) voxel::ChunkMesher::Build(inputs[i], grid, meshes[i]);
    meshing.push_back(MillisecondsSince(start));
    out.fullTriangles = out.keptTriangles = 0.0;
    start = Clock::now();
    for (const voxel::ChunkMesh& mesh : meshes) {
      voxel::ChunkMesh reduced;
      voxel::ChunkReducer::Build(mesh, voxel::ChunkReducer::kMaxErrorVoxels * grid.VoxelSize(), reduced);
      out.fullTriangles += mesh.TriangleCount();
      out.keptTriangles += reduced.TriangleCount();
      benchmark::DoNotOptimize(reduced);
    }
    reducing.push_back(MillisecondsSince(start));
  }
  const double chunks = static_cast<double>(inputs.size());
  out.usPerChunk = Minimum(reducing) * 1e3 / chunks;
  out.meshUsPerChunk = Minimum(meshing) * 1e3 / chunks;
  return out;
}

void RenderMeshReduction(benchmark::State& state) {
  voxel::PlanetVolume intact;
  intact.Regenerate();
  intact.Finish();
  Reduced whole, carved;
  for (auto _ : state) {
    whole = MeasureReduction(intact, 3);
    carved = MeasureReduction(*GetCarvedPlanet().planet, 3);
  }
  Summary summary(state);
  summary.Add("render_mesh_triangles_intact", "triangles", whole.keptTriangles);
  summary.Add("render_mesh_share_intact", "share", whole.keptTriangles / whole.fullTriangles);
  summary.Add("render_mesh_share_carved", "share", carved.keptTriangles / carved.fullTriangles);
  // The worker's cost per chunk, beside meshing the same chunk (as collider_build_vs_mesh).
  summary.Add("render_mesh_reduce_vs_mesh", "us/chunk", carved.usPerChunk, carved.meshUsPerChunk);
}
BENCHMARK(RenderMeshReduction)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
