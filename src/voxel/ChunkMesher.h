// Builds the isosurface of one chunk (marching cubes over its 32³ cells) from a padded copy of
// its samples, its triangles sorted into clusters. Reads nothing but its input, so it runs on
// any thread, and its output depends only on that input.
#pragma once

#include "voxel/ChunkMesh.h"
#include "voxel/PaddedChunk.h"
#include "voxel/VoxelGrid.h"

namespace voxel {

class ChunkMesher {
 public:
  // A vertex this far inside the intact surface (in sample steps, a quarter of a voxel) is cut
  // rock: the quantised samples of an untouched surface stay well within it.
  static constexpr float kInteriorSteps = 8.0f;

  static void Build(const PaddedChunk& input, const VoxelGrid& grid, ChunkMesh& out);
  // With the intact planet's samples of the same window, every vertex is marked interior where
  // it lies inside the intact surface by more than kInteriorSteps (a crater's wall or floor);
  // null pristine marks nothing (the interior array stays empty).
  static void Build(const PaddedChunk& input, const PaddedChunk* pristine, const VoxelGrid& grid, ChunkMesh& out);
};

}  // namespace voxel
