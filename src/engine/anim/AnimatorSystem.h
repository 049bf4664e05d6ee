// Advances every active animator once a frame, after Update and the frame's sequences and tweens,
// so triggers set during Update take effect in the same frame. Lives as long as its Application.
#pragma once

#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Animator;
class Application;

class AnimatorSystem {
 public:
  static void Install(Application& app);
  // The live animator system, or null.
  static AnimatorSystem* Current();

  AnimatorSystem();
  ~AnimatorSystem();
  AnimatorSystem(const AnimatorSystem&) = delete;
  AnimatorSystem& operator=(const AnimatorSystem&) = delete;

  void Register(Animator* animator);
  void Unregister(Animator* animator);
  // Ticks the active animators, in the order they were enabled.
  void Tick();

 private:
  std::vector<Ref<Animator>> animators;
};

}  // namespace engine
