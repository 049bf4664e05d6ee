/*
 * Scales a strike's radius linearly into sway, flash and fade time.
 */
#include "game/ImpactFeel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kShakePerRadius = 0.08f;
constexpr float kMaxShake = 0.35f;
constexpr float kFlashPerRadius = 0.12f;
constexpr float kMaxFlash = 0.45f;
constexpr float kBaseSeconds = 0.2f;
constexpr float kSecondsPerRadius = 0.1f;
constexpr float kMaxSeconds = 0.6f;

}  // namespace

ImpactFeel ImpactFeel::ForRadius(float radius) {
  if (!std::isfinite(radius) || radius <= 0.0f) return {};
  ImpactFeel feel;
  // Each cap is reached at its own radius: flash at 3.75, fade time at 4, sway at 4.375; a strike
  // of 2 gives 0.16, 0.24 and 0.4 seconds.
  feel.shake = std::min(kMaxShake, kShakePerRadius * radius);
  feel.flash = std::min(kMaxFlash, kFlashPerRadius * radius);
  feel.seconds = std::min(kMaxSeconds, kBaseSeconds + kSecondsPerRadius * radius);
  feel.rumble = radius >= RumbleRadius;
  return feel;
}
