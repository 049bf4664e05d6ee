// Scales a canvas so that a layout made for the reference resolution fits any screen: the scale is
// a blend, in log space, of the width ratio and the height ratio (match 1 follows the height alone),
// or, expanding, the smaller ratio, so the canvas is never smaller than the reference either way.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class CanvasScaler : public Component {
 public:
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

  glm::vec2 referenceResolution{1920.0f, 1080.0f};  // the resolution the UI was laid out for
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 1.0f;                  // 0: follow the width, 1: follow the height

  float ScaleFactorFor(glm::vec2 screenSize) const;

  void OnEnable() override;
};

}  // namespace engine
