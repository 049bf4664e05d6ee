// Rebuilds layouts on demand, for code that needs final child rects before the frame's own
// layout pass (a list that was just refilled).
#pragma once

#include "engine/ui/RectTransform.h"

namespace engine {

class LayoutRebuilder {
 public:
  // Rebuilds every active layout group at or below `rect`, parents before children.
  static void ForceRebuildLayoutImmediate(RectTransform* rect);
};

}  // namespace engine
