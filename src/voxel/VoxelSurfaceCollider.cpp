#include "voxel/VoxelSurfaceCollider.h"

#include "engine/core/GameObject.h"
#include "voxel/VoxelVolume.h"

namespace voxel {

VoxelVolume* VoxelSurfaceCollider::Source() const { return GetComponent<VoxelVolume>(); }

bool VoxelSurfaceCollider::Raycast(const engine::Ray& ray, float maxDistance, engine::RaycastHit& hit) const {
  VoxelVolume* source = Source();
  if (!source) return false;
  // Rock is solid, not a shell: a ray that starts inside it hits where it starts. This also holds
  // for rock an edit has just exposed but whose surface is still being rebuilt, so a weapon
  // boring through the planet keeps striking instead of flying on inside stale rock.
  if (source->Volume().IsInsideRock(ray.origin)) {
    hit.point = ray.origin;
    hit.normal = -ray.direction;
    hit.distance = 0.0f;
    return true;
  }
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
