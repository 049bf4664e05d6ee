/*
 * Maps between chunk indices, integer samples and local positions, and snaps points to the cells
 * of an edit depth. Snapping goes through sample space: the local point is converted, rounded to a
 * cell there and converted back.
 */
#include "voxel/VoxelGrid.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace voxel {
namespace {

// Rounds towards negative infinity where plain division truncates towards zero: with b = 32, a =
// -1 gives -(32 / 32) = -1, not 0. Needs b > 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

VoxelGrid::VoxelGrid(const glm::ivec3& counts, float size)
    : chunkCounts(glm::max(counts, glm::ivec3(1))),
      voxelSize(size > 0.0f && std::isfinite(size) ? size : 1.0f),
      halfSamples(glm::vec3(chunkCounts * kChunkSize) * 0.5f) {}

bool VoxelGrid::ContainsChunk(const glm::ivec3& c) const {
  return c.x >= 0 && c.y >= 0 && c.z >= 0 && c.x < chunkCounts.x && c.y < chunkCounts.y &&
         c.z < chunkCounts.z;
}

// Inverse of ChunkIndex, x running fastest: with 8 chunks per axis, index 83 gives (3, 2, 1).
glm::ivec3 VoxelGrid::ChunkCoord(int index) const {
  return {index % chunkCounts.x, (index / chunkCounts.x) % chunkCounts.y,
          index / (chunkCounts.x * chunkCounts.y)};
}

GridBox VoxelGrid::ChunkSampleBox(const glm::ivec3& chunk) const {
  const glm::ivec3 lo = chunk * kChunkSize;
  return {lo, lo + glm::ivec3(kChunkSize - 1)};
}

GridBox VoxelGrid::EditableSamples() const { return {glm::ivec3(1), SampleCounts() - 2}; }

glm::vec3 VoxelGrid::SamplePosition(const glm::ivec3& sample) const {
  return FromSampleSpace(glm::vec3(sample));
}

glm::vec3 VoxelGrid::CellCentre(const glm::ivec3& sample, int depth) {
  const int cell = CellSamples(depth);
  const glm::ivec3 index(FloorDiv(sample.x, cell), FloorDiv(sample.y, cell),
                         FloorDiv(sample.z, cell));
  return glm::vec3(index * cell) + 0.5f * static_cast<float>(cell - 1);
}

glm::vec3 VoxelGrid::SnapToCell(const glm::vec3& local, int depth) const {
  const glm::vec3 s = ToSampleSpace(local);
  const float cell = static_cast<float>(CellSamples(depth));
  // Sample i owns the span from i - 0.5 to i + 0.5, hence the half added before flooring. With
  // cells of 4 samples, 3.6 falls in cell 1 (centre 5.5) and 3.4 in cell 0 (centre 1.5).
  const glm::vec3 index = glm::floor((s + 0.5f) / cell);
  return FromSampleSpace(index * cell + 0.5f * (cell - 1.0f));
}

glm::vec3 VoxelGrid::VoxelPoint(const glm::vec3& local, const glm::vec3& normal, float offset,
                                int depth) const {
  depth = std::clamp(depth, 0, kFinestDepth);
  glm::vec3 moved = local;
  const float length = glm::length(normal);
  if (length > 1e-12f && std::isfinite(length) && std::isfinite(offset)) {
    moved += normal * (offset * CellSize(depth) / length);
  }
  return SnapToCell(moved, depth);
}

}  // namespace voxel
