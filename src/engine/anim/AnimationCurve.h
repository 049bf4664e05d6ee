// A value over time given by keyframes, interpolated between them and held before the first and
// after the last.
#pragma once

#include <vector>

namespace engine {

struct Keyframe {
  float time = 0.0f;  // seconds from the start of the clip
  float value = 0.0f;
};

struct AnimationCurve {
  enum class Interpolation {
    Linear,    // straight lines between keys
    Smooth,    // eases in and out of every key
    Constant,  // holds each key's value until the next key
  };

  std::vector<Keyframe> keys;  // in ascending time
  Interpolation interpolation = Interpolation::Linear;

  float Evaluate(float time) const;
};

}  // namespace engine
