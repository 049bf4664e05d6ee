// The surface builder of a VoxelVolume as the editor sees it: the material the planet's surface
// is drawn with, handed to the volume (which shows it from its next rebuild on).
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"

namespace voxel {

class VoxelVolume;

class VoxelSurfaceBuilder : public engine::Component {
 public:
  engine::Ref<VoxelVolume> volume;  // default none: the VoxelVolume on this object
  // Default true: chunks are drawn with a reduced mesh; colliders always keep the full surface.
  bool reduceRenderMesh = true;

  void SetSurfaceMaterial(std::shared_ptr<engine::Material> material);
  // Default none: the renderer's fallback material.
  const std::shared_ptr<engine::Material>& SurfaceMaterial() const { return surfaceMaterial; }

  void Awake() override;

 private:
  VoxelVolume* Target() const;

  std::shared_ptr<engine::Material> surfaceMaterial;
};

}  // namespace voxel
