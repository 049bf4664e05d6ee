// Generates every chunk of an intact planet on the worker pool, one job per chunk; the owner
// polls Finished() and then takes the chunks.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "voxel/ChunkSamples.h"
#include "voxel/VoxelGrid.h"
#include "voxel/WorkerPool.h"
#include "voxel/WorldGenerator.h"

namespace voxel {

class PristineBuild {
 public:
  static std::shared_ptr<PristineBuild> Start(const VoxelGrid& grid, const WorldSettings& settings,
                                              WorkerPool& pool);

  bool Finished() const { return remaining.load(std::memory_order_acquire) == 0; }
  const WorldSettings& Settings() const { return generator.Settings(); }
  std::vector<std::shared_ptr<const ChunkSamples>> TakeChunks() { return std::move(chunks); }

  PristineBuild(const VoxelGrid& grid, const WorldSettings& settings);

 private:
  WorldGenerator generator;
  VoxelGrid grid;
  std::vector<std::shared_ptr<const ChunkSamples>> chunks;
  std::atomic<int> remaining;
};

}  // namespace voxel
