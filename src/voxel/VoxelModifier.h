// The voxel modifier the battle controller and the weapons share: the mode and shape of their
// edits, the edit depth, and the snapping of a world point to that depth's voxel grid.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "voxel/ModifyMode.h"
#include "voxel/VoxelGrid.h"
#include "voxel/VoxelShape.h"

namespace voxel {

class VoxelVolume;

class VoxelModifier : public engine::Component {
 public:
  ModifyMode mode = ModifyMode::Set;       // default Set
  VoxelShape shape = VoxelShape::Sphere;   // default Sphere (hit points are not snapped)
  int depth = kFinestDepth;                // default 7: single voxels
  engine::Ref<VoxelVolume> volume;         // default none: the first enabled VoxelVolume

  // The world point moved by `offset` voxel sizes along the normal and snapped to the voxel
  // grid of the volume at this modifier's depth; the point unchanged when there is no volume.
  glm::vec3 GetVoxelPoint(const glm::vec3& worldPoint, const glm::vec3& normal, float offset) const;
  VoxelVolume* TargetVolume() const;
};

}  // namespace voxel
