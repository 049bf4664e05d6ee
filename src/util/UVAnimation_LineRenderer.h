// Scrolls a line's shared material, so every line drawn with that material flows with it.
#pragma once

#include "engine/core/Object.h"
#include "engine/render/LineRenderer.h"
#include "util/UVAnimationBase.h"

class UVAnimation_LineRenderer : public UVAnimationBase {
 public:
  engine::Ref<engine::LineRenderer> lineRenderer;  // editor; default none: nothing scrolls

 protected:
  std::shared_ptr<engine::Material> BindMaterial() override;
};
