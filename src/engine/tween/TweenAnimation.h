// A tween set up in the editor (what, from where to where, how long, delay, ease) that views and
// effects restart, play backwards and listen to; made on first use and kept for replaying.
#pragma once

#include <cstdint>
#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenEvent.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

enum class TweenAnimationType : std::uint8_t {
  Move,         // world position
  LocalMove,    // local position
  Rotate,       // world rotation; from/to are Euler degrees
  LocalRotate,  // local rotation; from/to are Euler degrees
  Scale,        // local scale
  Fade,         // a float through SetFloatAccessor (an image's alpha); from/to use x
  AnchorPos,    // a vector through SetVectorAccessor (a rect's anchored position)
};

class TweenAnimation : public Component {
 public:
  float duration = 1.0f;  // seconds; units (degrees) per second when isSpeedBased
  float delay = 0.0f;     // seconds before it moves; replayed by DORestart
  Ease ease = Eases::kDefault;  // OutQuad
  TweenAnimationType type = TweenAnimationType::Move;
  bool useFrom = false;  // start at `from`; otherwise at the value found when the tween is made
  glm::vec3 from{0.0f};  // start value when useFrom
  glm::vec3 to{0.0f};    // end value
  bool isSpeedBased = false;
  bool ignoreTimeScale = false;  // unscaled time: plays on while the game is paused
  bool autoPlay = true;          // plays from the start when the component starts
  TweenEvent onComplete;         // a forward run reached the end
  TweenEvent onRewind;           // a backward run reached the start

  // From the start, delay included.
  void DORestart();
  // Goes on in the direction it last played.
  void DOPlay();
  void DOPlayForward();
  // Runs back from where it is to the start, without the delay.
  void DOPlayBackwards();
  void DOPause();
  // Back to the start, paused.
  void DORewind();
  // Ends the tween; the next command makes it again from the same start.
  void DOKill();

  bool IsPlaying() const { return tween.IsPlaying(); }
  TweenHandle GetTween() const { return tween; }

  // How Fade and AnchorPos reach the value they animate (set by the widget that owns it).
  void SetFloatAccessor(std::function<float()> getter, std::function<void(float)> setter);
  void SetVectorAccessor(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter);

  void Start() override;
  void OnDestroy() override;

 private:
  bool EnsureTween();
  TweenHandle MakeTween();
  void CaptureStart();

  TweenHandle tween;
  bool commanded = false;
  bool startCaptured = false;
  glm::vec3 startVector{0.0f};
  glm::quat startRotation{1.0f, 0.0f, 0.0f, 0.0f};
  std::function<float()> getFloat;
  std::function<void(float)> setFloat;
  std::function<glm::vec3()> getVector;
  std::function<void(glm::vec3)> setVector;
};

}  // namespace engine
