// Builds the isosurface of one chunk (marching cubes over its 32³ cells) from a padded copy of
// its samples. Reads nothing but its input, so it runs on any thread, and its output depends
// only on that input.
#pragma once

#include "voxel/ChunkMesh.h"
#include "voxel/PaddedChunk.h"
#include "voxel/VoxelGrid.h"

namespace voxel {

class ChunkMesher {
 public:
  static void Build(const PaddedChunk& input, const VoxelGrid& grid, ChunkMesh& out);
};

}  // namespace voxel
