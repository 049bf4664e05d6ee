// Keyframed motion of an object and of named children below it: local position, rotation (euler
// degrees) and scale by component, and alpha (the object's CanvasGroup, else its graphic's colour).
#pragma once

#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"

namespace engine {

enum class AnimatedProperty {
  PositionX,
  PositionY,
  PositionZ,
  RotationX,
  RotationY,
  RotationZ,
  ScaleX,
  ScaleY,
  ScaleZ,
  Alpha,
};

struct AnimationTrack {
  std::string path;  // child path from the animated object ("Bg/Icon"); empty: the object itself
  AnimatedProperty property = AnimatedProperty::PositionX;
  AnimationCurve curve;
};

struct AnimationClip {
  std::string name;
  float length = 0.0f;  // seconds; the state's normalized time is time / length
  bool loop = false;    // true: plays over and over; false: holds its last frame
  std::vector<AnimationTrack> tracks;
};

}  // namespace engine
