// One tween as the TweenManager keeps it: what it animates (a transform property, or a value through
// a getter and setter), its timing, ease, playback state and callbacks. Game code holds a TweenHandle.
#pragma once

#include <cstdint>
#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class TweenProperty : std::uint8_t {
  Position,
  LocalPosition,
  Rotation,
  LocalRotation,
  LookAt,  // world rotation that faces `lookAtPoint`, worked out when the tween starts
  LocalScale,
  Float,   // through getFloat/setFloat; the value sits in x of the vectors
  Vector,  // through getVector/setVector
};

class Tween {
 public:
  TweenProperty property = TweenProperty::Position;
  Ref<Transform> transform;
  ObjectHandle target;  // killed with this object, and found by Kill(target)
  bool hasTarget = false;
  std::function<float()> getFloat;
  std::function<void(float)> setFloat;
  std::function<glm::vec3()> getVector;
  std::function<void(glm::vec3)> setVector;

  glm::vec3 fromVector{0.0f};
  glm::vec3 toVector{0.0f};
  glm::quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat toRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 lookAtPoint{0.0f};
  glm::vec3 lookAtUp{0.0f, 1.0f, 0.0f};
  bool hasFrom = false;  // start value given; otherwise read when the tween starts

  double duration = 0.0;  // seconds; units per second while speedBased until the tween starts
  double delay = 0.0;
  Ease ease = Eases::kDefault;
  bool speedBased = false;
  bool unscaled = false;
  bool autoKill = true;  // killed when it completes forward

  double position = 0.0;  // seconds into the tween, after the delay
  double delayElapsed = 0.0;
  bool started = false;
  bool playing = true;
  bool backwards = false;
  int playFrame = 0;  // the frame it was made or (re)started in: it moves from the next one

  std::function<void()> onComplete;
  std::function<void()> onRewind;

  bool alive = false;
  std::uint32_t generation = 1;

  // The object it works on still exists (tweens without a target always do).
  bool TargetAlive() const;
  // Reads the start value unless given, faces the look-at point, turns a speed into a duration.
  void Startup();
  // Sets the property to the value at `progress` (0 start, 1 end) through the ease.
  void ApplyProgress(float progress) const;

 private:
  glm::vec3 CurrentVector() const;
  glm::quat CurrentRotation() const;
  double Distance() const;
};

}  // namespace engine
