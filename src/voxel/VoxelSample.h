// One stored sample of the planet's signed-distance field: an 8-bit distance to the surface in
// 1/32 voxel steps, negative inside the solid, saturating about 4 voxels away from the surface.
#pragma once

#include <cmath>
#include <cstdint>

namespace voxel {

using Sample = std::int8_t;

inline constexpr float kStepsPerVoxel = 32.0f;
inline constexpr Sample kSolid = -127;
inline constexpr Sample kEmpty = 127;

inline constexpr bool IsSolid(Sample s) { return s < 0; }

// Distance in voxel sizes to the nearest sample value; values beyond the band saturate.
// Rounds half away from zero without a library call: this runs for every sample an edit or
// the generator writes.
inline Sample QuantizeDistance(float voxels) {
  const float steps = voxels * kStepsPerVoxel;
  if (!(steps > -127.5f)) return kSolid;  // also catches NaN
  if (steps >= 127.5f) return kEmpty;
  return static_cast<Sample>(static_cast<int>(steps + (steps >= 0.0f ? 0.5f : -0.5f)));
}

// The surface lies half a step below zero, so no sample ever sits exactly on it and every
// interpolated crossing falls strictly inside its edge.
inline float IsoValue(Sample s) { return static_cast<float>(s) + 0.5f; }

}  // namespace voxel
