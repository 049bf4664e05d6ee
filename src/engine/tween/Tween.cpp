/*
 * Reads, computes and writes the animated value of a single tween. Startup fixes the two end
 * values and the duration, and ApplyProgress then blends between them through the ease. Rotations
 * go through quaternions and everything else through a vector, with a float held in x. For
 * transform properties TargetAlive has to hold before either call, as both use the transform
 * unchecked.
 */
#include "engine/tween/Tween.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

bool IsRotation(TweenProperty p) {
  return p == TweenProperty::Rotation || p == TweenProperty::LocalRotation || p == TweenProperty::LookAt;
}

// Too short a direction has no heading, so the fallback is kept. An up vector parallel to the
// heading is replaced: looking straight up, forward.y is 1, so the z axis serves as up.
glm::quat Facing(const glm::vec3& direction, const glm::vec3& worldUp, const glm::quat& fallback) {
  if (glm::length(direction) < 1e-6f) return fallback;
  const glm::vec3 forward = glm::normalize(direction);
  glm::vec3 up = worldUp;
  if (glm::length(glm::cross(forward, up)) < 1e-6f) {
    up = std::abs(forward.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
  }
  return glm::quatLookAtLH(forward, glm::normalize(up));
}

}  // namespace

bool Tween::TargetAlive() const {
  if (hasTarget && !Object::Resolve(target)) return false;
  switch (property) {
    case TweenProperty::Float:
    case TweenProperty::Vector:
      return true;
    default:
      return transform.Get() != nullptr;
  }
}

glm::vec3 Tween::CurrentVector() const {
  switch (property) {
    case TweenProperty::Position: return transform->Position();
    case TweenProperty::LocalPosition: return transform->LocalPosition();
    case TweenProperty::LocalScale: return transform->LocalScale();
    case TweenProperty::Float: return glm::vec3(getFloat ? getFloat() : 0.0f, 0, 0);
    case TweenProperty::Vector: return getVector ? getVector() : glm::vec3(0.0f);
    default: return glm::vec3(0.0f);
  }
}

glm::quat Tween::CurrentRotation() const {
  return property == TweenProperty::LocalRotation ? transform->LocalRotation() : transform->Rotation();
}

// In degrees for rotations, so a speed-based turn has its speed in degrees per second.
double Tween::Distance() const {
  if (!IsRotation(property)) return glm::length(toVector - fromVector);
  return glm::degrees(glm::angle(glm::normalize(glm::inverse(fromRotation) * toRotation)));
}

void Tween::Startup() {
  started = true;
  if (!hasFrom) {
    if (IsRotation(property)) {
      fromRotation = CurrentRotation();
    } else {
      fromVector = CurrentVector();
    }
  }
  // Needs the start rotation read above as its fallback, and must precede the speed step, which
  // measures the distance to `toRotation`.
  if (property == TweenProperty::LookAt) {
    toRotation = Facing(lookAtPoint - transform->Position(), lookAtUp, fromRotation);
  }
  if (speedBased) {
    const double speed = duration;
    if (!(speed > 0)) Log::Warning("A speed-based tween needs a positive speed; it completes at once.");
    // Ten units at speed 4 become 2.5 seconds. The result replaces the speed in the same field, so
    // a second Startup would take 2.5 for a speed.
    duration = speed > 0 ? Distance() / speed : 0.0;
  }
}

void Tween::ApplyProgress(float progress) const {
  // The ends are set exactly, not through the curve's rounding.
  const float e = Eases::Evaluate(ease, progress);
  if (IsRotation(property)) {
    const glm::quat q = progress >= 1   ? toRotation
                        : progress <= 0 ? fromRotation
                                        : glm::normalize(glm::slerp(fromRotation, toRotation, e));
    if (property == TweenProperty::LocalRotation) {
      transform->SetLocalRotation(q);
    } else {
      transform->SetRotation(q);
    }
    return;
  }
  // The share may leave 0 to 1 with Back and Elastic: from 0 to 10, a share of 1.1 gives 11.
  const glm::vec3 v = progress >= 1 ? toVector : progress <= 0 ? fromVector : fromVector + (toVector - fromVector) * e;
  switch (property) {
    case TweenProperty::Position: transform->SetPosition(v); break;
    case TweenProperty::LocalPosition: transform->SetLocalPosition(v); break;
    case TweenProperty::LocalScale: transform->SetLocalScale(v); break;
    case TweenProperty::Float: if (setFloat) setFloat(v.x); break;
    case TweenProperty::Vector: if (setVector) setVector(v); break;
    default: break;
  }
}

}  // namespace engine
