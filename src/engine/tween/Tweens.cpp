/*
 * Builds a Tween for each kind of animation and hands it to TweenManager::Add, which starts it
 * playing and returns its handle. Transform tweens go through AddTransformTween, which fills in
 * the property, the target and the duration. Value tweens carry a getter and a setter instead and
 * are added directly.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

TweenHandle AddTransformTween(TweenProperty property, Transform* transform, float duration, Tween tween) {
  if (!transform) {
    Log::Warning("A tween was asked for without a transform; nothing is tweened.");
    // The default handle has index 0, which Find rejects, so chained settings on it do nothing.
    return {};
  }
  tween.property = property;
  tween.transform = transform;
  tween.target = transform->Handle();
  tween.hasTarget = true;
  // A negative duration is raised to zero in Add.
  tween.duration = duration;
  return TweenManager::Current().Add(std::move(tween));
}

Tween ToVector(const glm::vec3& to) {
  Tween t;
  t.toVector = to;
  return t;
}

Tween ToRotation(const glm::quat& to) {
  Tween t;
  // Callers may pass a rotation that is not of unit length; glm turns one of zero length into the
  // identity.
  t.toRotation = glm::normalize(to);
  return t;
}

}  // namespace

TweenHandle Tweens::Move(Transform* transform, const glm::vec3& to, float duration) {
  return AddTransformTween(TweenProperty::Position, transform, duration, ToVector(to));
}

TweenHandle Tweens::LocalMove(Transform* transform, const glm::vec3& to, float duration) {
  return AddTransformTween(TweenProperty::LocalPosition, transform, duration, ToVector(to));
}

TweenHandle Tweens::Rotate(Transform* transform, const glm::quat& to, float duration) {
  return AddTransformTween(TweenProperty::Rotation, transform, duration, ToRotation(to));
}

TweenHandle Tweens::LocalRotate(Transform* transform, const glm::quat& to, float duration) {
  return AddTransformTween(TweenProperty::LocalRotation, transform, duration, ToRotation(to));
}

TweenHandle Tweens::LookAt(Transform* transform, const glm::vec3& point, float duration, const glm::vec3& up) {
  Tween t;
  // Only the point and the up direction are stored, because the rotation depends on where the
  // transform is when the tween starts.
  t.lookAtPoint = point;
  t.lookAtUp = up;
  return AddTransformTween(TweenProperty::LookAt, transform, duration, std::move(t));
}

TweenHandle Tweens::Scale(Transform* transform, const glm::vec3& to, float duration) {
  return AddTransformTween(TweenProperty::LocalScale, transform, duration, ToVector(to));
}

// No target is set, so neither Kill nor IsTweening finds this tween by object until SetTarget is
// called on the handle.
TweenHandle Tweens::Value(std::function<float()> getter, std::function<void(float)> setter, float to,
                          float duration) {
  // A float shares the vector fields: an end value of 3 is stored as (3, 0, 0).
  Tween t = ToVector(glm::vec3(to, 0.0f, 0.0f));
  t.property = TweenProperty::Float;
  t.getFloat = std::move(getter);
  t.setFloat = std::move(setter);
  t.duration = duration;
  return TweenManager::Current().Add(std::move(t));
}

TweenHandle Tweens::Value(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                          const glm::vec3& to, float duration) {
  Tween t = ToVector(to);
  t.property = TweenProperty::Vector;
  t.getVector = std::move(getter);
  t.setVector = std::move(setter);
  t.duration = duration;
  return TweenManager::Current().Add(std::move(t));
}

int Tweens::Kill(const Object* target, bool complete) {
  // Null is answered here, before its handle is asked for, and counts as no tweens ended.
  return target ? TweenManager::Current().Kill(target->Handle(), complete) : 0;
}

bool Tweens::IsTweening(const Object* target) {
  return target && TweenManager::Current().IsTweening(target->Handle());
}

}  // namespace engine
