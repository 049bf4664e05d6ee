/*
 * Forwards each call on a handle to the tween it names. The handle holds no pointer: it is looked
 * up in the current TweenManager on each call, so a tween that has ended is noticed then. Settings
 * are written straight into the tween and return the handle, which keeps a chain going even when
 * nothing was found. Playback goes through the manager, except for Pause.
 */
#include "engine/tween/TweenHandle.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

Tween* Resolve(const TweenHandle& handle) { return TweenManager::Current().Find(handle); }

}  // namespace

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (Tween* t = Resolve(*this)) t->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (Tween* t = Resolve(*this)) t->delay = std::max(0.0f, seconds);
  return *this;
}

TweenHandle& TweenHandle::SetSpeedBased(bool speedBased) {
  // Ignored once the tween has started, because its duration is then a time and no longer a speed.
  if (Tween* t = Resolve(*this); t && !t->started) t->speedBased = speedBased;
  return *this;
}

TweenHandle& TweenHandle::SetUpdate(bool unscaled) {
  if (Tween* t = Resolve(*this)) t->unscaled = unscaled;
  return *this;
}

TweenHandle& TweenHandle::SetTarget(const Object* target) {
  if (Tween* t = Resolve(*this)) {
    // The flag is kept apart from the handle, so a tween without a target cannot match a search by
    // target.
    t->hasTarget = target != nullptr;
    t->target = target ? target->Handle() : ObjectHandle{};
  }
  return *this;
}

TweenHandle& TweenHandle::SetAutoKill(bool autoKill) {
  if (Tween* t = Resolve(*this)) t->autoKill = autoKill;
  return *this;
}

TweenHandle& TweenHandle::SetFrom(const glm::vec3& value) {
  if (Tween* t = Resolve(*this)) {
    t->fromVector = value;
    t->hasFrom = true;
  }
  return *this;
}

TweenHandle& TweenHandle::SetFrom(const glm::quat& value) {
  if (Tween* t = Resolve(*this)) {
    t->fromRotation = value;
    t->hasFrom = true;
  }
  return *this;
}

// A float tween keeps its values in x, as Tweens::Value does for the end value.
TweenHandle& TweenHandle::SetFrom(float value) { return SetFrom(glm::vec3(value, 0.0f, 0.0f)); }

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  if (Tween* t = Resolve(*this)) t->onComplete = std::move(callback);
  return *this;
}

TweenHandle& TweenHandle::OnRewind(std::function<void()> callback) {
  if (Tween* t = Resolve(*this)) t->onRewind = std::move(callback);
  return *this;
}

void TweenHandle::Kill(bool complete) const { TweenManager::Current().Kill(*this, complete); }

void TweenHandle::Pause() const {
  // Position and elapsed delay stay as they are, so Play goes on from the same point.
  if (Tween* t = Resolve(*this)) t->playing = false;
}

void TweenHandle::Play() const {
  // Restart and Rewind reset the direction, so after either of them this plays forward.
  if (const Tween* t = Resolve(*this)) TweenManager::Current().Play(*this, t->backwards);
}

void TweenHandle::PlayForward() const { TweenManager::Current().Play(*this, false); }

void TweenHandle::PlayBackwards() const { TweenManager::Current().Play(*this, true); }

void TweenHandle::Restart(bool includeDelay) const { TweenManager::Current().Restart(*this, includeDelay); }

void TweenHandle::Rewind() const { TweenManager::Current().Rewind(*this); }

bool TweenHandle::IsActive() const { return Resolve(*this) != nullptr; }

bool TweenHandle::IsPlaying() const {
  const Tween* t = Resolve(*this);
  return t && t->playing;
}

float TweenHandle::Duration() const {
  const Tween* t = Resolve(*this);
  // Before a speed-based tween starts, the field still holds its speed: a move at 5 units per
  // second reports 0 here, not 5. A tween that is gone reports 0 too.
  return t && !(t->speedBased && !t->started) ? static_cast<float>(t->duration) : 0.0f;
}

float TweenHandle::Delay() const {
  const Tween* t = Resolve(*this);
  return t ? static_cast<float>(t->delay) : 0.0f;
}

}  // namespace engine
