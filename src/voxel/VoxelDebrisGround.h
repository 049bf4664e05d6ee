// The planet as the ground its strike debris falls back onto: pulled towards the volume's centre,
// with no rock beyond the tallest mountain the generator can raise, and the live samples telling
// what is rock (an edit counts at once, before its surface is rebuilt).
#pragma once

#include "engine/core/Object.h"
#include "engine/render/DebrisGround.h"

namespace voxel {

class VoxelVolume;

class VoxelDebrisGround : public engine::DebrisGround {
 public:
  explicit VoxelDebrisGround(engine::Ref<VoxelVolume> volume) : volume(volume) {}

  glm::vec3 Centre() const override;
  // 0 once the volume is gone: nothing is rock then.
  float OuterRadius() const override;
  bool IsInside(const glm::vec3& point) const override;

 private:
  engine::Ref<VoxelVolume> volume;
};

}  // namespace voxel
