// Making tweens: move, local move, rotate, look at and scale a transform, or drive any float or
// vector through a getter and a setter.
#pragma once

#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/TweenHandle.h"

namespace engine {

class Object;
class Transform;

// Each returns a TweenHandle for chaining settings, e.g.
//   Tweens::Move(transform, target, speed).SetSpeedBased().OnComplete([ref] { ... });
// Transform tweens target their transform, so they die with it and Tweens::Kill(transform) ends them.
class Tweens {
 public:
  static TweenHandle Move(Transform* transform, const glm::vec3& to, float duration);
  static TweenHandle LocalMove(Transform* transform, const glm::vec3& to, float duration);
  static TweenHandle Rotate(Transform* transform, const glm::quat& to, float duration);
  static TweenHandle LocalRotate(Transform* transform, const glm::quat& to, float duration);
  // Turns the transform to face `point` (the rotation is worked out when the tween starts).
  static TweenHandle LookAt(Transform* transform, const glm::vec3& point, float duration,
                            const glm::vec3& up = glm::vec3(0, 1, 0));
  static TweenHandle Scale(Transform* transform, const glm::vec3& to, float duration);
  // Value tweens: give them a target with SetTarget when the setter touches an object.
  static TweenHandle Value(std::function<float()> getter, std::function<void(float)> setter, float to,
                           float duration);
  static TweenHandle Value(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                           const glm::vec3& to, float duration);

  // Ends every tween of `target` (a transform, or a value tween's target); with `complete` each
  // jumps to its end and calls its OnComplete first. Returns how many were ended.
  static int Kill(const Object* target, bool complete = false);
  static bool IsTweening(const Object* target);
};

}  // namespace engine
