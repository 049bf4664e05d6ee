#include "voxel/VoxelSurfaceCollider.h"

#include "engine/core/GameObject.h"
#include "voxel/VoxelVolume.h"

namespace voxel {

VoxelVolume* VoxelSurfaceCollider::Source() const { return GetComponent<VoxelVolume>(); }

bool VoxelSurfaceCollider::Raycast(const engine::Ray& ray, float maxDistance, engine::RaycastHit& hit) const {
  VoxelVolume* source = Source();
  if (!source) return false;
  SurfaceHit surfaceHit;
  if (!source->Volume().Raycast(ray.origin, ray.direction, maxDistance, surfaceHit)) return false;
  hit.point = surfaceHit.point;
  hit.normal = surfaceHit.normal;
  hit.distance = surfaceHit.distance;
  return true;
}

bool VoxelSurfaceCollider::OverlapSphere(const glm::vec3& centre, float radius) const {
  VoxelVolume* source = Source();
  return source && source->Volume().OverlapSphere(centre, radius);
}

}  // namespace voxel
