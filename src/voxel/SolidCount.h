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

// How a sample's change moves the count of removed solid samples: +1 rock gone, -1 rock made.
inline int SolidRemovedBy(Sample before, Sample after) {
  return static_cast<int>(IsSolid(before)) - static_cast<int>(IsSolid(after));
}

}  // namespace voxel
