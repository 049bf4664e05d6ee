// The arguments of one sphere modification.
//
// - centre, radius: in the space of the caller (world units for PlanetVolume, local units for
//   VolumeEditor). A non-finite centre or radius, or a radius <= 0, is refused.
// - rotation: orients the brush; a sphere looks the same at every rotation, so it only has to
//   be finite.
// - depth: the edit grid, 0 .. 7. Depth 7 is the voxel grid itself: a sample changes when the
//   sample lies inside the sphere. Each depth below doubles the cell edge (depth 6 works on
//   2x2x2 blocks of samples, ...): a sample changes when the centre of its cell is inside.
// - value: a distance in voxel sizes, used by Set (the distance written; positive is empty) and
//   by Add and Subtract (how far samples move towards solid or empty). Empty ignores it.
// - mode: see ModifyMode. Every mode writes only samples inside the sphere, except that Empty
//   also reshapes the solid samples within 2.5 voxels outside the sphere so the hole's wall
//   lies on the sphere; those stay solid. So Empty makes exactly the samples inside the sphere
//   empty and changes the emptiness of nothing outside it.
// - dimension: the channel of the volume to write. The volume holds one channel, the signed
//   distance, so only 0 is valid.
//
// The planet strikes with depth 7, value 2, mode Empty and dimension 0: a hole exactly as
// large as the sphere.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "voxel/ModifyMode.h"
#include "voxel/VoxelGrid.h"

namespace voxel {

struct SphereEdit {
  glm::vec3 centre{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float radius = 0.0f;
  int depth = kFinestDepth;
  float value = 0.0f;
  ModifyMode mode = ModifyMode::Empty;
  int dimension = 0;
};

}  // namespace voxel
