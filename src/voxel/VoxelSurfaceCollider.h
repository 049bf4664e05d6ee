// The physics face of a VoxelVolume on the same object: ray casts and sphere overlaps against
// the volume's live chunk surface, on the object's layer ("HeavenlyBody" for the planet). A ray
// starting inside the rock hits at its start.
#pragma once

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

namespace voxel {

class VoxelVolume;

class VoxelSurfaceCollider : public engine::Collider {
 public:
  bool Raycast(const engine::Ray& ray, float maxDistance, engine::RaycastHit& hit) const override;
  bool OverlapSphere(const glm::vec3& centre, float radius) const override;

 private:
  VoxelVolume* Source() const;

  // The volume found last, so a ray does not search the object's components each time.
  mutable engine::Ref<VoxelVolume> source;
};

}  // namespace voxel
