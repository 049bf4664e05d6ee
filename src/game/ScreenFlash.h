// A full-screen white veil under the game's views that lights up when a strike lands and fades
// out in real time (so it fades while the game is paused too). Touches pass through it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

class ScreenFlash : public engine::Component {
 public:
  // Makes the veil as the first child of `root` (below every view).
  static ScreenFlash* Create(engine::RectTransform* root);

  // Lights the veil to `opacity` and fades it out over `seconds`; a brighter flash replaces a
  // dimmer one still fading, a dimmer one is ignored.
  void Flash(float opacity, float seconds);
  float Opacity() const;

  void Update() override;

 private:
  engine::Ref<engine::Image> image;
  float peak = 0.0f;
  float seconds = 0.0f;
  float left = 0.0f;
};
