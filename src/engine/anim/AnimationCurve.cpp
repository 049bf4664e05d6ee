/*
 * Finds the two keys around a time and blends their values, which needs the keys in ascending
 * time.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>

namespace engine {

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0.0f;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The returns above leave a time between the first and last key, so both next and next - 1 are
  // valid keys.
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  const float span = b.time - a.time;
  float f = span > 0.0f ? (time - a.time) / span : 1.0f;
  switch (interpolation) {
    case Interpolation::Constant:
      return a.value;
    case Interpolation::Smooth:
      // At f = 0.25 this gives 0.0625 * 2.5 = 0.15625, a slow start; 0, 0.5 and 1 stay as they
      // are.
      f = f * f * (3.0f - 2.0f * f);
      break;
    case Interpolation::Linear:
      break;
  }
  return a.value + (b.value - a.value) * f;
}

}  // namespace engine
