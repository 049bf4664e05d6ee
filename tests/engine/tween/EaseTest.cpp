// The ease table: known values, ends pinned, names round-trip.
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Compares Eases with known points, then walks the whole table for properties shared by its
// curves: start at 0, end at 1, and a name that leads back to the same value.
TEST(Ease, KnownValues) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // InOutQuad is probed on both halves: 2 * 0.25 * 0.25 = 0.125 and 1 - 2 * 0.25 * 0.25 = 0.875.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},     {Ease::InQuad, 0.5f, 0.25f},     {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f}, {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InSine, 0.5f, 0.2928932f},
      {Ease::OutSine, 0.5f, 0.7071068f}, {Ease::OutBounce, 0.5f, 0.765625f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Eases::Evaluate(c.ease, c.t), c.expected, 1e-5f) << Eases::Name(c.ease) << " at " << c.t;
  }
  EXPECT_GT(Eases::Evaluate(Ease::OutBack, 0.7f), 1.0f) << "OutBack overshoots before it settles";
}

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndIsFoundByName) {
  // Relies on the enum running from 0 without gaps, with Count last.
  for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
    const auto ease = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(Eases::Name(ease)));
    EXPECT_FLOAT_EQ(Eases::Evaluate(ease, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Eases::Evaluate(ease, 1.0f), 1.0f);
    // Catches a curve whose end is right only because 1 is treated specially.
    EXPECT_NEAR(Eases::Evaluate(ease, 0.999f), 1.0f, 0.05f) << "no jump at the end";
    EXPECT_EQ(Eases::FromName(Eases::Name(ease)), ease);
  }
  EXPECT_EQ(Eases::FromName("OutQuadratic"), std::nullopt);
  EXPECT_EQ(Eases::kDefault, Ease::OutQuad);
}

}  // namespace
}  // namespace engine
