// Scrolls a mesh renderer's own material instance, so only this renderer's texture flows.
#pragma once

#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"
#include "util/UVAnimationBase.h"

class UVAnimation_MeshRenderer : public UVAnimationBase {
 public:
  engine::Ref<engine::MeshRenderer> meshRenderer;  // editor; default none: nothing scrolls

 protected:
  std::shared_ptr<engine::Material> BindMaterial() override;
};
