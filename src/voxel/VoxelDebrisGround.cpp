#include "voxel/VoxelDebrisGround.h"

#include <glm/geometric.hpp>

#include "voxel/VoxelVolume.h"

namespace voxel {

glm::vec3 VoxelDebrisGround::Centre() const {
  VoxelVolume* target = volume.Get();
  // The volume's local origin is the planet's centre.
  return target ? glm::vec3(target->Volume().LocalToWorld()[3]) : glm::vec3(0.0f);
}

float VoxelDebrisGround::OuterRadius() const {
  VoxelVolume* target = volume.Get();
  if (!target) return 0.0f;
  const PlanetVolume& planet = target->Volume();
  const WorldSettings& world = planet.GetWorldSettings();
  // Mountains, crater rims (lower than the craters are deep) and a voxel's rounding.
  const float local = world.radius + world.mountainHeight + world.craterDepth + planet.Grid().VoxelSize();
  return local * glm::length(glm::vec3(planet.LocalToWorld()[0]));
}

bool VoxelDebrisGround::IsInside(const glm::vec3& point) const {
  VoxelVolume* target = volume.Get();
  return target && target->Volume().IsInsideRock(point);
}

}  // namespace voxel
