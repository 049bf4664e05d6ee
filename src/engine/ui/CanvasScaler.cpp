/*
 * Turns a screen size into a canvas scale, falling back to 1 when either size is not positive.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

float CanvasScaler::ScaleFactorFor(glm::vec2 screenSize) const {
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
  if (screenSize.x <= 0.0f || screenSize.y <= 0.0f) return 1.0f;
  if (screenMatchMode == ScreenMatchMode::Expand) {
    return std::min(screenSize.x / referenceResolution.x, screenSize.y / referenceResolution.y);
  }
  const float logWidth = std::log2(screenSize.x / referenceResolution.x);
  const float logHeight = std::log2(screenSize.y / referenceResolution.y);
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blending logarithms averages ratios evenly: width ratio 2 and height ratio 1 at match 0.5 give
  // 2^0.5, about 1.41, where Expand would give 1.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

void CanvasScaler::OnEnable() {
  if (Canvas* canvas = GetComponent<Canvas>()) canvas->Refresh();
}

}  // namespace engine
