/*
 * Jobs fill separate slots of a vector sized up front, so they share only the countdown, whose
 * release pairs with the acquire in Finished().
 */
#include "voxel/PristineBuild.h"

namespace voxel {

PristineBuild::PristineBuild(const VoxelGrid& g, const WorldSettings& settings)
    : generator(g, settings), grid(g), chunks(g.ChunkCount()), remaining(g.ChunkCount()) {}

std::shared_ptr<PristineBuild> PristineBuild::Start(const VoxelGrid& grid,
                                                    const WorldSettings& settings,
                                                    WorkerPool& pool) {
  auto build = std::make_shared<PristineBuild>(grid, settings);
  for (int i = 0; i < grid.ChunkCount(); ++i) {
    // The captured shared_ptr keeps the build alive until its last job ends, even if the owner
    // drops it.
    pool.Submit([build, i] {
      build->chunks[i] = std::make_shared<const ChunkSamples>(
          build->generator.GenerateChunk(build->grid.ChunkCoord(i)));
      build->remaining.fetch_sub(1, std::memory_order_acq_rel);
    });
  }
  return build;
}

}  // namespace voxel
