/*
 * Snaps a world point to the voxel grid of the assigned volume, or else of the first enabled one,
 * and returns it unchanged when there is neither.
 */
#include "voxel/VoxelModifier.h"

#include "voxel/VoxelVolume.h"

namespace voxel {

VoxelVolume* VoxelModifier::TargetVolume() const {
  if (VoxelVolume* assigned = volume.Get()) return assigned;
  const auto& active = VoxelVolume::Active();
  return active.empty() ? nullptr : active.front();
}

glm::vec3 VoxelModifier::GetVoxelPoint(const glm::vec3& worldPoint, const glm::vec3& normal, float offset) const {
  VoxelVolume* target = TargetVolume();
  if (!target) return worldPoint;
  return target->Volume().VoxelPoint(worldPoint, normal, offset, depth);
}

}  // namespace voxel
