// The surface builder of a VoxelVolume as the editor sees it: the material the planet's surface
// is drawn with, handed to the volume (which shows it from its next rebuild on), and whether the
// volume draws its reduced render meshes or the full surfaces (handed on every frame).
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
  bool reduceRenderMesh = true;     // default true; false draws the full-resolution surfaces

  void SetSurfaceMaterial(std::shared_ptr<engine::Material> material);
  // Default none: the renderer's fallback material.
  const std::shared_ptr<engine::Material>& SurfaceMaterial() const { return surfaceMaterial; }

  void Awake() override;
  void Update() override;

 private:
  VoxelVolume* Target() const;

  std::shared_ptr<engine::Material> surfaceMaterial;
};

}  // namespace voxel
