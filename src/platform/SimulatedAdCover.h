// What the desktop build shows while a simulated rewarded advert plays: a full-screen cover above
// every other canvas with a countdown and a close button that ends the advert early.
#pragma once

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace platform {

class SimulatedAdCover {
 public:
  // `onClose` runs when the player presses the close button.
  void Show(std::function<void()> onClose);
  // Updates the countdown; hides the cover once nothing is left to show.
  void SetSecondsLeft(double seconds);
  void Hide();
  bool IsShown() const { return static_cast<bool>(root); }

 private:
  engine::Ref<engine::GameObject> root;
  engine::Ref<engine::Text> countdown;
};

}  // namespace platform
