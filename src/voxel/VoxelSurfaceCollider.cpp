#include "voxel/VoxelSurfaceCollider.h"

#include "engine/core/GameObject.h"
#include "voxel/VoxelVolume.h"

namespace voxel {

VoxelVolume* VoxelSurfaceCollider::Source() const {
  VoxelVolume* volume = source.Get();
  if (volume && volume->gameObject == gameObject) return volume;
  volume = GetComponent<VoxelVolume>();
  source = volume;
  return volume;
}

bool VoxelSurfaceCollider::Raycast(const engine::Ray& ray, float maxDistance, engine::RaycastHit& hit) const {
  VoxelVolume* volume = Source();
  if (!volume) return false;
  // Rock is solid, not a shell: a ray that starts inside it hits where it starts. This also holds
  // for rock an edit has just exposed but whose surface is still being rebuilt, so a weapon
  // boring through the planet keeps striking instead of flying on inside stale rock.
  SurfaceHit surfaceHit;
  if (!volume->Volume().RaycastSolid(ray.origin, ray.direction, maxDistance, surfaceHit)) {
    return false;
  }
  hit.point = surfaceHit.point;
  hit.normal = surfaceHit.normal;
  hit.distance = surfaceHit.distance;
  return true;
}

bool VoxelSurfaceCollider::OverlapSphere(const glm::vec3& centre, float radius) const {
  VoxelVolume* volume = Source();
  return volume && volume->Volume().OverlapSphere(centre, radius);
}

}  // namespace voxel
