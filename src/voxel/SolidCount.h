// How much rock a volume holds: the number of solid samples (IsSolid, a negative distance),
// the measure the destruction meter keeps. Counting afresh reads every sample, so the meter
// keeps its count from the edits instead and these serve the intact planet and the checks.
#pragma once

#include <cstdint>

#include "voxel/ChunkSamples.h"

namespace voxel {

class Volume;

std::int64_t CountSolid(const ChunkSamples& chunk);
// Every live chunk of the volume.
std::int64_t CountSolid(const Volume& volume);

// The solid samples of one chunk row (kChunkSize samples from `row`), what the editor counts
// in a row before and after changing it. A byte sum of sign bits, so the compiler keeps the row
// in vector registers.
inline int CountSolidRow(const Sample* row) {
  std::uint8_t solid = 0;
  for (int x = 0; x < kChunkSize; ++x) solid += static_cast<std::uint8_t>(row[x]) >> 7;
  return solid;
}

}  // namespace voxel
