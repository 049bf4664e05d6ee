// Fades and gates a whole UI subtree at once: views fade in and out with its alpha, and it can make
// the widgets below it ignore touches (blocksRaycasts) or stop reacting (interactable).
#pragma once

#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;           // multiplies the alpha of every graphic below
  bool interactable = true;     // false: buttons and toggles below do not react
  bool blocksRaycasts = true;   // false: graphics below are not touch targets
};

}  // namespace engine
