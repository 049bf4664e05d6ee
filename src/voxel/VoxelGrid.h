// Geometry of a chunked sample volume centred on its local origin: chunk and sample indexing,
// local positions of samples, and the coarser grids of the edit depths used for snapping.
#pragma once

#include <glm/vec3.hpp>

#include "voxel/GridBox.h"

namespace voxel {

inline constexpr int kChunkSize = 32;
// Depth 7 addresses single samples; every depth below doubles the cell edge.
inline constexpr int kFinestDepth = 7;

class VoxelGrid {
 public:
  VoxelGrid(const glm::ivec3& chunkCounts, float voxelSize);

  const glm::ivec3& ChunkCounts() const { return chunkCounts; }
  int ChunkCount() const { return chunkCounts.x * chunkCounts.y * chunkCounts.z; }
  glm::ivec3 SampleCounts() const { return chunkCounts * kChunkSize; }
  float VoxelSize() const { return voxelSize; }

  bool ContainsChunk(const glm::ivec3& chunk) const;
  int ChunkIndex(const glm::ivec3& c) const {
    return c.x + chunkCounts.x * (c.y + chunkCounts.y * c.z);
  }
  glm::ivec3 ChunkCoord(int index) const;
  GridBox ChunkSampleBox(const glm::ivec3& chunk) const;
  // Every sample but the outermost layer, which stays empty so the surface always closes.
  GridBox EditableSamples() const;

  // Continuous sample coordinates: sample i sits at coordinate i.
  glm::vec3 ToSampleSpace(const glm::vec3& local) const { return local / voxelSize + halfSamples; }
  glm::vec3 FromSampleSpace(const glm::vec3& sample) const {
    return (sample - halfSamples) * voxelSize;
  }
  glm::vec3 SamplePosition(const glm::ivec3& sample) const;

  static bool IsValidDepth(int depth) { return depth >= 0 && depth <= kFinestDepth; }
  // Edge of a cell at the depth, in samples.
  static int CellSamples(int depth) { return 1 << (kFinestDepth - depth); }
  float CellSize(int depth) const { return voxelSize * static_cast<float>(CellSamples(depth)); }
  // Sample-space centre of the depth cell that holds the sample (the sample itself at depth 7).
  static glm::vec3 CellCentre(const glm::ivec3& sample, int depth);
  // Local point snapped to the centre of the depth cell it falls in.
  glm::vec3 SnapToCell(const glm::vec3& local, int depth) const;
  // The point moved by offset cell sizes along the normal, then snapped; the depth is clamped
  // to the valid range and a zero or non-finite normal moves nothing.
  glm::vec3 VoxelPoint(const glm::vec3& local, const glm::vec3& normal, float offset,
                       int depth) const;

 private:
  glm::ivec3 chunkCounts;
  float voxelSize;
  glm::vec3 halfSamples;
};

}  // namespace voxel
