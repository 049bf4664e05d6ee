/*
 * Drives one replayable tween from a component's settings. Most commands first make sure a tween
 * exists: the start value is captured once, then a paused tween is built from the current settings
 * and the command acts on it. Every command also sets a flag that keeps Start from autoplaying
 * over it, so a command given before Start wins.
 */
#include "engine/tween/TweenAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace engine {

void TweenAnimation::DORestart() {
  commanded = true;
  if (EnsureTween()) tween.Restart(true);
}

void TweenAnimation::DOPlay() {
  commanded = true;
  if (EnsureTween()) tween.Play();
}

void TweenAnimation::DOPlayForward() {
  commanded = true;
  if (EnsureTween()) tween.PlayForward();
}

void TweenAnimation::DOPlayBackwards() {
  commanded = true;
  if (EnsureTween()) tween.PlayBackwards();
}

// Does not make a tween when there is none, yet still holds back autoplay.
void TweenAnimation::DOPause() {
  commanded = true;
  tween.Pause();
}

void TweenAnimation::DORewind() {
  commanded = true;
  if (EnsureTween()) tween.Rewind();
}

void TweenAnimation::DOKill() {
  commanded = true;
  tween.Kill();
  // Drops the handle but keeps the captured start, which the next tween reuses.
  tween = {};
}

// EnsureTween refuses a Fade without a setter. The getter may be left out; the start is then
// `from`, even with useFrom off.
void TweenAnimation::SetFloatAccessor(std::function<float()> getter, std::function<void(float)> setter) {
  getFloat = std::move(getter);
  setFloat = std::move(setter);
}

void TweenAnimation::SetVectorAccessor(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter) {
  getVector = std::move(getter);
  setVector = std::move(setter);
}

void TweenAnimation::Start() {
  if (autoPlay && !commanded) DORestart();
}

// The tween does not kill itself on completion, so it is ended here with the component.
void TweenAnimation::OnDestroy() { tween.Kill(); }

bool TweenAnimation::EnsureTween() {
  if (tween.IsActive()) return true;
  const bool reachable =
      (type != TweenAnimationType::Fade || setFloat) && (type != TweenAnimationType::AnchorPos || setVector);
  if (!reachable) {
    Log::Warning("TweenAnimation on " + gameObject->name + " has nothing to animate (no value accessor set).");
    return false;
  }
  CaptureStart();
  tween = MakeTween();
  return tween.IsActive();
}

void TweenAnimation::CaptureStart() {
  // Taken once, so a tween made again after DOKill (or after its transform's tweens were killed)
  // still runs between the same two values.
  if (startCaptured) return;
  // Nothing in this class clears the flag, so later changes to `from` or `useFrom` have no effect,
  // while `to`, `duration` and `ease` are read again for each new tween.
  startCaptured = true;
  switch (type) {
    case TweenAnimationType::Move: startVector = useFrom ? from : transform->Position(); break;
    case TweenAnimationType::LocalMove: startVector = useFrom ? from : transform->LocalPosition(); break;
    case TweenAnimationType::Scale: startVector = useFrom ? from : transform->LocalScale(); break;
    case TweenAnimationType::Rotate:
      startRotation = useFrom ? Transform::EulerToRotation(from) : transform->Rotation();
      break;
    case TweenAnimationType::LocalRotate:
      startRotation = useFrom ? Transform::EulerToRotation(from) : transform->LocalRotation();
      break;
    case TweenAnimationType::Fade:
      startVector = useFrom || !getFloat ? from : glm::vec3(getFloat(), 0.0f, 0.0f);
      break;
    case TweenAnimationType::AnchorPos: startVector = useFrom || !getVector ? from : getVector(); break;
  }
}

TweenHandle TweenAnimation::MakeTween() {
  TweenHandle made;
  switch (type) {
    case TweenAnimationType::Move: made = Tweens::Move(transform, to, duration).SetFrom(startVector); break;
    case TweenAnimationType::LocalMove: made = Tweens::LocalMove(transform, to, duration).SetFrom(startVector); break;
    case TweenAnimationType::Scale: made = Tweens::Scale(transform, to, duration).SetFrom(startVector); break;
    case TweenAnimationType::Rotate:
      // Angles become an orientation, so whole turns are lost: a `to` of 360 degrees equals 0.
      made = Tweens::Rotate(transform, Transform::EulerToRotation(to), duration).SetFrom(startRotation);
      break;
    case TweenAnimationType::LocalRotate:
      made = Tweens::LocalRotate(transform, Transform::EulerToRotation(to), duration).SetFrom(startRotation);
      break;
    case TweenAnimationType::Fade:
      // A value tween has no transform to tie it to an object, so this component is set as its
      // target; AnchorPos does the same.
      made = Tweens::Value(getFloat, setFloat, to.x, duration).SetFrom(startVector.x).SetTarget(this);
      break;
    case TweenAnimationType::AnchorPos:
      made = Tweens::Value(getVector, setVector, to, duration).SetFrom(startVector).SetTarget(this);
      break;
  }
  // The callbacks hold a Ref and look the component up when they fire, so one that is gone is
  // skipped instead of reached through a stale `this`.
  const Ref<TweenAnimation> self(this);
  // Auto-kill is off so a finished tween can be replayed or run backwards. The closing Pause
  // leaves it still until the calling command acts, which lets DORewind make a tween without
  // setting it moving.
  made.SetEase(ease)
      .SetDelay(delay)
      .SetSpeedBased(isSpeedBased)
      .SetUpdate(ignoreTimeScale)
      .SetAutoKill(false)
      .OnComplete([self] {
        if (TweenAnimation* a = self.Get()) a->onComplete.Invoke();
      })
      .OnRewind([self] {
        if (TweenAnimation* a = self.Get()) a->onRewind.Invoke();
      })
      .Pause();
  return made;
}

}  // namespace engine
