// The minimum, preferred and flexible size a layout group reads for an object along one axis:
// the largest its layout sources (labels, sprites, nested groups) report, with a LayoutElement's
// values set to 0 or more taking precedence. An object with no source reports 0.
#pragma once

#include "engine/ui/RectTransform.h"

namespace engine {

struct LayoutSizes {
  float min = 0.0f;
  float preferred = 0.0f;
  float flexible = 0.0f;
};

class LayoutUtility {
 public:
  // axis 0 is the width, 1 the height.
  static LayoutSizes GetLayoutSizes(RectTransform& rect, int axis);
  // Whether a layout group skips the object (a LayoutElement with ignoreLayout).
  static bool IgnoresLayout(const RectTransform& rect);
};

}  // namespace engine
