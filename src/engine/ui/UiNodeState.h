// What a UI object inherits from the canvas groups and masks above it while the UI is walked.
#pragma once

#include "engine/ui/Rect.h"

namespace engine {

struct UiNodeState {
  float alpha = 1.0f;           // product of the canvas groups' alpha
  bool blocksRaycasts = true;   // false below a canvas group that lets touches through
  Rect clip{-1e9f, -1e9f, 2e9f, 2e9f};  // screen pixels; masks narrow it
};

}  // namespace engine
