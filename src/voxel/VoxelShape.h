// The shape a voxel modifier works with: a single voxel (hit points snap to the voxel grid)
// or a sphere.
#pragma once

namespace voxel {

enum class VoxelShape { SingleVoxel, Sphere };

}  // namespace voxel
