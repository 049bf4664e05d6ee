/*
 * Hands the stored settings to the assigned volume, or else to the one on the same object, and
 * starts its regeneration.
 */
#include "voxel/VoxelWorldGenerator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "voxel/VoxelVolume.h"

namespace voxel {

VoxelVolume* VoxelWorldGenerator::Target() const {
  if (VoxelVolume* assigned = volume.Get()) return assigned;
  return GetComponent<VoxelVolume>();
}

void VoxelWorldGenerator::ReInitAndApply() {
  VoxelVolume* target = Target();
  if (!target) {
    engine::Log::Error("VoxelWorldGenerator on " + gameObject->name + " has no VoxelVolume to generate");
    return;
  }
  // Volume() makes the planet if needed, so this also works before the volume's Awake.
  PlanetVolume& planet = target->Volume();
  planet.SetWorldSettings(settings);
  planet.Regenerate();
}

}  // namespace voxel
