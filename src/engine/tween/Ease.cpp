/*
 * Turns a progress value into an eased share by looking up a curve function in a table indexed by
 * the enumerator. Evaluate settles both ends itself, so table curves are called with t strictly
 * between 0 and 1. The In curves start slowly, the Out curves mirror them, and the InOut curves
 * join a half-size copy of each at t = 0.5. Names are read from the same table, so its order has
 * to match the enum.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;
// Each half of InOutBack is halved in height; the larger constant makes up for that, so it still
// dips to about -0.1, as InBack does with kBack.
constexpr float kBackInOut = kBack * 1.525f;

float Linear(float t) { return t; }
float InSine(float t) { return 1 - std::cos(t * kPi / 2); }
float OutSine(float t) { return std::sin(t * kPi / 2); }
float InOutSine(float t) { return -(std::cos(kPi * t) - 1) / 2; }
float InPower(float t, int n) { return std::pow(t, static_cast<float>(n)); }
float OutPower(float t, int n) { return 1 - std::pow(1 - t, static_cast<float>(n)); }
// The factor 2^(n-1) makes the first half reach 0.5 at t = 0.5. With n = 3, t = 0.25 gives 4 *
// 0.015625 = 0.0625, and t = 0.75 gives the mirrored 0.9375.
float InOutPower(float t, int n) {
  return t < 0.5f ? std::pow(2.0f, static_cast<float>(n - 1)) * std::pow(t, static_cast<float>(n))
                  : 1 - std::pow(-2 * t + 2, static_cast<float>(n)) / 2;
}
float InQuad(float t) { return InPower(t, 2); }
float OutQuad(float t) { return OutPower(t, 2); }
float InOutQuad(float t) { return InOutPower(t, 2); }
float InCubic(float t) { return InPower(t, 3); }
float OutCubic(float t) { return OutPower(t, 3); }
float InOutCubic(float t) { return InOutPower(t, 3); }
float InQuart(float t) { return InPower(t, 4); }
float OutQuart(float t) { return OutPower(t, 4); }
float InOutQuart(float t) { return InOutPower(t, 4); }
float InQuint(float t) { return InPower(t, 5); }
float OutQuint(float t) { return OutPower(t, 5); }
float InOutQuint(float t) { return InOutPower(t, 5); }
// The bare formula gives 1/1024 at t = 0, so the start is set by hand; OutExpo does the same at
// its end.
float InExpo(float t) { return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10); }
float OutExpo(float t) { return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t); }
float InOutExpo(float t) {
  if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
  return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
}
// The root needs t within [-1, 1]; beyond that it would be NaN.
float InCirc(float t) { return 1 - std::sqrt(1 - t * t); }
float OutCirc(float t) { return std::sqrt(1 - (t - 1) * (t - 1)); }
float InOutCirc(float t) {
  return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
}
// Goes below zero first, to about -0.1 near t = 0.42, before rising to 1.
float InBack(float t) { return (kBack + 1) * t * t * t - kBack * t * t; }
float OutBack(float t) { return 1 + (kBack + 1) * std::pow(t - 1, 3.0f) + kBack * std::pow(t - 1, 2.0f); }
float InOutBack(float t) {
  return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                  : (std::pow(2 * t - 2, 2.0f) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) / 2;
}
// A sine with a period of 0.3 in t under a growing power of two. The 10.75 shift puts the sine at
// -1 when t = 1, so the curve arrives at exactly 1 there.
float InElastic(float t) {
  if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
  return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
}
float OutElastic(float t) {
  if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
  return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
}
float InOutElastic(float t) {
  if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
  // At t = 0.5 this sine is -1, which makes both halves meet at 0.5.
  const float s = std::sin((20 * t - 11.125f) * (2 * kPi / 4.5f));
  return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * s) / 2 : (std::pow(2.0f, -20 * t + 10) * s) / 2 + 1;
}
// Four parabolas that meet at height 1, since n equals d * d. The lifts are the low points between
// the bounces: 0.75, 0.9375 and 0.984375.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  auto arc = [](float u, float lift) { return n * u * u + lift; };
  if (t < 1 / d) return arc(t, 0);
  if (t < 2 / d) return arc(t - 1.5f / d, 0.75f);
  if (t < 2.5f / d) return arc(t - 2.25f / d, 0.9375f);
  return arc(t - 2.625f / d, 0.984375f);
}
float InBounce(float t) { return 1 - OutBounce(1 - t); }
// For example, t = 0.25 gives (1 - OutBounce(0.5)) / 2 = (1 - 0.765625) / 2, about 0.117.
float InOutBounce(float t) { return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2; }

struct Entry {
  std::string_view name;
  float (*curve)(float);
};

// In the order of the Ease enumerators.
constexpr Entry kTable[] = {
    {"Linear", Linear},
    {"InSine", InSine},         {"OutSine", OutSine},         {"InOutSine", InOutSine},
    {"InQuad", InQuad},         {"OutQuad", OutQuad},         {"InOutQuad", InOutQuad},
    {"InCubic", InCubic},       {"OutCubic", OutCubic},       {"InOutCubic", InOutCubic},
    {"InQuart", InQuart},       {"OutQuart", OutQuart},       {"InOutQuart", InOutQuart},
    {"InQuint", InQuint},       {"OutQuint", OutQuint},       {"InOutQuint", InOutQuint},
    {"InExpo", InExpo},         {"OutExpo", OutExpo},         {"InOutExpo", InOutExpo},
    {"InCirc", InCirc},         {"OutCirc", OutCirc},         {"InOutCirc", InOutCirc},
    {"InBack", InBack},         {"OutBack", OutBack},         {"InOutBack", InOutBack},
    {"InElastic", InElastic},   {"OutElastic", OutElastic},   {"InOutElastic", InOutElastic},
    {"InBounce", InBounce},     {"OutBounce", OutBounce},     {"InOutBounce", InOutBounce},
};
// Catches a missing or extra row, but not a swapped pair: keep the rows in enum order by hand.
static_assert(std::size(kTable) == static_cast<size_t>(Ease::Count));

// A value outside the table, Ease::Count included, falls back to Linear.
const Entry& Lookup(Ease ease) {
  const auto index = static_cast<size_t>(ease);
  return index < std::size(kTable) ? kTable[index] : kTable[0];
}

}  // namespace

float Eases::Evaluate(Ease ease, float t) {
  if (!(t > 0)) return 0.0f;  // also NaN
  if (t >= 1) return 1.0f;
  return Lookup(ease).curve(t);
}

std::string_view Eases::Name(Ease ease) { return Lookup(ease).name; }

// Matches the exact spelling, case included; the row number found is the enumerator.
std::optional<Ease> Eases::FromName(std::string_view name) {
  for (size_t i = 0; i < std::size(kTable); ++i) {
    if (kTable[i].name == name) return static_cast<Ease>(i);
  }
  return std::nullopt;
}

}  // namespace engine
