#include "game/CameraZoom.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kWheelStep = 0.9f;      // each wheel step takes a tenth off the distance
constexpr float kMaxWheelSteps = 50.0f; // a flood of steps at once is still one clamp away
constexpr float kEaseRate = 10.0f;      // per second: 63% of the way in a tenth of a second
constexpr float kSettled = 1e-4f;       // of the distance: close enough to stop

bool Usable(float value) { return std::isfinite(value) && value > 0.0f; }

}  // namespace

void CameraZoom::Reset(float nearValue, float farValue, float now) {
  nearest = Usable(nearValue) ? nearValue : 1.0f;
  farthest = Usable(farValue) ? std::max(farValue, nearest) : nearest;
  distance = goal = Clamped(Usable(now) ? now : farthest);
}

float CameraZoom::Clamped(float value) const { return std::clamp(value, nearest, farthest); }

void CameraZoom::Wheel(float steps) {
  if (!std::isfinite(steps) || steps == 0.0f) return;
  goal = Clamped(goal * std::pow(kWheelStep, std::clamp(steps, -kMaxWheelSteps, kMaxWheelSteps)));
}

void CameraZoom::Pinch(float before, float after) {
  if (!Usable(before) || !Usable(after)) return;
  const float scaled = goal * (before / after);
  if (std::isfinite(scaled)) {
    goal = Clamped(scaled);
  } else {
    goal = after > before ? nearest : farthest;
  }
}

bool CameraZoom::Step(float seconds) {
  if (distance == goal) return false;
  if (std::abs(goal - distance) <= kSettled * goal) {
    distance = goal;
    return true;
  }
  const float t = std::isfinite(seconds) && seconds > 0.0f ? 1.0f - std::exp(-kEaseRate * seconds) : 0.0f;
  const float before = distance;
  distance = Clamped(distance + (goal - distance) * t);
  return distance != before;
}
