// A mesher's private copy of one chunk with the neighbouring samples its cells and normals
// read: local coordinates -1 .. 33 on each axis. Samples outside the volume read as empty.
#pragma once

#include <array>
#include <glm/vec3.hpp>

#include "voxel/VoxelGrid.h"
#include "voxel/VoxelSample.h"

namespace voxel {

struct PaddedChunk {
  static constexpr int kBefore = 1;
  static constexpr int kSize = kChunkSize + 3;
  static constexpr int kRow = kSize;
  static constexpr int kSlice = kSize * kSize;

  static constexpr int Index(int x, int y, int z) {
    return (x + kBefore) + kRow * (y + kBefore) + kSlice * (z + kBefore);
  }
  Sample At(int x, int y, int z) const { return samples[Index(x, y, z)]; }

  glm::ivec3 chunk{0};
  std::array<Sample, kSize * kSize * kSize> samples{};
};

}  // namespace voxel
