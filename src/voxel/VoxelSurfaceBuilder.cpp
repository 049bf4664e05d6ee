#include "voxel/VoxelSurfaceBuilder.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "voxel/VoxelVolume.h"

namespace voxel {

VoxelVolume* VoxelSurfaceBuilder::Target() const {
  if (VoxelVolume* assigned = volume.Get()) return assigned;
  return gameObject ? GetComponent<VoxelVolume>() : nullptr;
}

void VoxelSurfaceBuilder::SetSurfaceMaterial(std::shared_ptr<engine::Material> material) {
  surfaceMaterial = std::move(material);
  if (VoxelVolume* target = Target()) target->SetSurfaceMaterial(surfaceMaterial);
}

// A template stores the field before every component of the object exists; hand it on now.
void VoxelSurfaceBuilder::Awake() {
  VoxelVolume* target = Target();
  if (!target) return;
  target->SetSurfaceMaterial(surfaceMaterial);
  target->SetReduceRenderMesh(reduceRenderMesh);
}

void VoxelSurfaceBuilder::Update() {
  if (VoxelVolume* target = Target()) target->SetReduceRenderMesh(reduceRenderMesh);
}

}  // namespace voxel
