// The world generator of a VoxelVolume: the planet's shape settings (seed, radius, noise) and the
// one operation that returns the volume to that intact planet.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "voxel/WorldSettings.h"

namespace voxel {

class VoxelVolume;

class VoxelWorldGenerator : public engine::Component {
 public:
  WorldSettings settings;               // default: WorldSettings' defaults (seed 1, radius 6)
  engine::Ref<VoxelVolume> volume;      // default none: the VoxelVolume on this object

  // Re-initialises the volume with these settings and applies the world: it returns to the
  // intact planet and its surface is rebuilt, asynchronously (the volume's load-complete
  // callback reports the end).
  void ReInitAndApply();

 private:
  VoxelVolume* Target() const;
};

}  // namespace voxel
