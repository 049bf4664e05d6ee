// The game tools that need no scene: text conversions, list splitting, weighted picks, curves
// and the small vector helpers, mostly as tables of cases.
#include "util/GameTool.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

// Each component is held to an absolute tolerance of 1e-4, and a miss on one does not stop the
// other two from being reported.
void ExpectVec(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The format follows the size: minutes and seconds below 3600, hours added from there, and from
// 86400 whole days only. The rest of a day is dropped, so 90000, a day and an hour, reads the same
// as 86400. A negative time is shown as zero.
TEST(GameToolText, TimeToString) {
  const std::pair<int, const char*> cases[] = {
      {0, "00:00"},       {59, "00:59"},    {125, "02:05"},   {3599, "59:59"},   {3600, "01:00:00"},
      {3723, "01:02:03"}, {86399, "23:59:59"}, {86400, "1天"}, {90000, "1天"}, {3 * 86400 + 5, "3天"},
      {-5, "00:00"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(GameTool::TimeToString(seconds), text) << seconds;
}

// Trailing zeros go, and a value that rounds to zero loses its sign: -0.0001 prints as 0, not -0.
// Large values are written out in digits, without an exponent.
TEST(GameToolText, Vector3ToStringRoundsToThreeDecimals) {
  const std::pair<glm::vec3, const char*> cases[] = {
      {{1.23456f, 0.0f, -2.0f}, "1.235,0,-2"},
      {{-0.0001f, 0.5f, 10000000.0f}, "0,0.5,10000000"},
      {{0.0005f, -1.9996f, 3.1f}, "0.001,-2,3.1"},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(GameTool::Vector3ToString(v), text);
}

// A missing or unreadable piece leaves its own component at 0 and the others are still read, so
// "1,x,3" gives (1, 0, 3) with a warning. Pieces after the third are ignored without one.
TEST(GameToolText, StringToVector3ReadsTheFirstThreePieces) {
  struct Case {
    const char* text;
    glm::vec3 expected;
    bool logged;
  };
  const Case cases[] = {
      {"1,2.5,-3", {1, 2.5f, -3}, false},
      {"1.235,0,-2,99", {1.235f, 0, -2}, false},
      {" 4 , +5,6", {4, 5, 6}, false},
      {"1,2", {1, 2, 0}, true},
      {"1,x,3", {1, 0, 3}, true},
      {"", {0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new capture for each case keeps one case's warnings out of the next one's count.
    LogCapture log;
    ExpectVec(GameTool::StringToVector3(c.text), c.expected);
    // Only whether something was logged is held here; how many warnings one bad text gives is left
    // open.
    EXPECT_EQ(log.Count(LogLevel::Warning) > 0, c.logged);
  }
}

// Each pair of digits, in either case, is a byte over 255: the alpha pair 80 is 128, hence
// 128/255.
TEST(GameToolText, HexToColorReadsRrggbbaa) {
  const glm::vec4 red = GameTool::HexToColor("FF000080");
  EXPECT_EQ(red, glm::vec4(1.0f, 0.0f, 0.0f, 128.0f / 255.0f));
  EXPECT_EQ(GameTool::HexToColor("00ff7fFF"), glm::vec4(0.0f, 1.0f, 127.0f / 255.0f, 1.0f));
  for (const char* bad : {"FF0000", "#FF000080", "GG000000", ""}) {
    SCOPED_TRACE(bad);
    LogCapture log;
    // The fallback is opaque white, 1 in all four components, and a text one pair short or led by
    // a # is refused as a whole instead of being read in part.
    EXPECT_EQ(GameTool::HexToColor(bad), glm::vec4(1.0f));
    EXPECT_EQ(log.Count(LogLevel::Warning, "HexToColor"), 1);
  }
}

// A piece that is no int is dropped, neither rounded nor clamped: 1.5 goes, and so does
// 2147483648, one past the largest int. The result closes up over the gaps, so an index in it need
// not match the piece's place in the text.
TEST(GameToolText, SplitListInfoKeepsOnlyIntegers) {
  const std::pair<const char*, std::vector<int>> cases[] = {
      {"1,,x,3", {1, 3}},
      {"", {}},
      {"7", {7}},
      {" 4,-2,+7,1.5,2147483648,2147483647", {4, -2, 7, 2147483647}},
  };
  for (const auto& [info, expected] : cases) EXPECT_EQ(GameTool::SplitListInfo(info, ','), expected) << info;
  EXPECT_EQ(GameTool::SplitListInfo("1|2|3", '|'), (std::vector<int>{1, 2, 3}));
}

// Pairs are matched by place in the text, before bad pieces are dropped: in "1,,3" the 3 still
// takes 30, not 20. Pairing two lists from SplitListInfo would shift them.
TEST(GameToolText, SplitDicInfoPairsKeysAndValuesByIndex) {
  struct Case {
    const char* keys;
    const char* values;
    std::map<int, int> expected;
  };
  const Case cases[] = {
      {"1,2,3", "10;20;30", {{1, 10}, {2, 20}, {3, 30}}},
      {"1,,3", "10;20;30", {{1, 10}, {3, 30}}},
      {"1,2,3", "10;x;30", {{1, 10}, {3, 30}}},
      {"1,1", "5;6", {{1, 6}}},                // a later equal key replaces
      {"1,2,3", "10", {{1, 10}}},              // keys without values are skipped
      {"", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " / " + c.values);
    EXPECT_EQ(GameTool::SplitDicInfo(c.keys, c.values, ',', ';'), c.expected);
  }
}

TEST(GameToolRandom, GetRandomIdByWeight) {
  // The draw is random, so one pass could be luck. If id 5 came out half the time despite its zero
  // weight, twenty passes in a row would happen about once in a million runs.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(GameTool::GetRandomIdByWeight({5, 6}, {0, 3}, 1, false), std::vector<int>{6});
  EXPECT_EQ(GameTool::GetRandomIdByWeight({5, 6}, {0, 3}, 2, true), (std::vector<int>{6, 6}));

  // Bad arguments give nothing.
  EXPECT_TRUE(GameTool::GetRandomIdByWeight({5, 6}, {1, 1}, 0, true).empty());
  EXPECT_TRUE(GameTool::GetRandomIdByWeight({5, 6}, {1}, 1, true).empty());
  // Asking for more picks than there are ids is refused even when ids may repeat.
  EXPECT_TRUE(GameTool::GetRandomIdByWeight({5}, {1}, 2, true).empty());
  EXPECT_TRUE(GameTool::GetRandomIdByWeight({}, {}, 1, true).empty());

  // A pool that runs dry stops the draw with a log line instead of reading past its end.
  {
    LogCapture log;
    // Once 6 is taken only a zero weight is left, so the second pick cannot be made. What was
    // already drawn is kept, and a caller may get fewer ids than it asked for.
    EXPECT_EQ(GameTool::GetRandomIdByWeight({5, 6}, {0, 3}, 2, false), std::vector<int>{6});
    EXPECT_EQ(log.Count(LogLevel::Warning, "GetRandomIdByWeight"), 1);
  }
  {
    LogCapture log;
    EXPECT_TRUE(GameTool::GetRandomIdByWeight({5, 6}, {0, -2}, 1, true).empty());
    EXPECT_EQ(log.Count(LogLevel::Warning, "GetRandomIdByWeight"), 1);
  }

  // Without repetition every id comes out once.
  std::vector<int> all = GameTool::GetRandomIdByWeight({1, 2, 3}, {1, 5, 2}, 3, false);
  // The order of the draw is random, so the ids are sorted before comparing.
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<int>{1, 2, 3}));
}

TEST(GameToolRandom, GetListByWeight) {
  const std::map<char, int> zero{{'a', 0}, {'b', 0}};
  EXPECT_TRUE(GameTool::GetListByWeight(zero, 5, true).empty());
  EXPECT_TRUE(GameTool::GetListByWeight(zero, 5, false).empty());

  const std::map<char, int> one{{'a', 0}, {'b', 4}, {'c', 0}};
  // The result maps each drawn key to how often it came out, and keys never drawn are absent. With
  // repetition all four picks fall on b; without it b comes out once and the draw ends early.
  EXPECT_EQ(GameTool::GetListByWeight(one, 4, true), (std::map<char, int>{{'b', 4}}));
  EXPECT_EQ(GameTool::GetListByWeight(one, 4, false), (std::map<char, int>{{'b', 1}}));

  const std::map<char, int> three{{'a', 1}, {'b', 7}, {'c', 2}};
  EXPECT_EQ(GameTool::GetListByWeight(three, 5, false), (std::map<char, int>{{'a', 1}, {'b', 1}, {'c', 1}}));
  EXPECT_EQ(three, (std::map<char, int>{{'a', 1}, {'b', 7}, {'c', 2}}));
  // How the picks split among the keys is random; only their sum is fixed.
  int picks = 0;
  for (const auto& entry : GameTool::GetListByWeight(three, 50, true)) picks += entry.second;
  EXPECT_EQ(picks, 50);
  EXPECT_EQ(GameTool::CalculateWeight(three), 10);
}

TEST(GameToolCurve, OnBezierCurve) {
  const std::vector<glm::vec3> p{{0, 0, 0}, {2, 4, 0}, {4, 0, 0}};
  // The quadratic's weights at t = 0.5, worked by hand: the point is (2, 2, 0).
  const glm::vec3 mid = 0.25f * p[0] + 0.5f * p[1] + 0.25f * p[2];

  const std::vector<glm::vec3> open = GameTool::OnBezierCurve(p, 2, false);
  // Two steps give three curve points, at t = 0, 0.5 and 1, and an open curve repeats its first
  // and last point: 3 + 2 = 5.
  ASSERT_EQ(open.size(), 5u);
  const glm::vec3 expectedOpen[] = {p[0], p[0], mid, p[2], p[2]};
  for (std::size_t i = 0; i < open.size(); ++i) ExpectVec(open[i], expectedOpen[i]);

  // Looping closes the curve through the first point and adds no end copies.
  const std::vector<glm::vec3> loop = GameTool::OnBezierCurve(p, 4, true);
  ASSERT_EQ(loop.size(), 5u);
  ExpectVec(loop.front(), p[0]);
  ExpectVec(loop.back(), p[0]);
  // Index 2 of 4 steps is t = 0.5, the same as step 1 of 2 on the control points with the first
  // one appended.
  ExpectVec(loop[2], GameTool::BezierCurve(std::vector<glm::vec3>{p[0], p[1], p[2], p[0]}, 1, 2.0f).front());

  const std::vector<glm::vec3> two{{0, 0, 0}, {1, 1, 1}};
  // Two points come back as they are, whatever the step count.
  EXPECT_EQ(GameTool::OnBezierCurve(two, 5, false), two);
  EXPECT_TRUE(GameTool::OnBezierCurve({}, 5, false).empty());

  // No steps: the one curve point is the start rather than a division by zero.
  const std::vector<glm::vec3> still = GameTool::OnBezierCurve(p, 0, false);
  // One curve point between the two end copies.
  ASSERT_EQ(still.size(), 3u);
  ExpectVec(still[1], p[0]);
}

TEST(GameToolCurve, BezierCurveIsDeCasteljau) {
  const std::vector<glm::vec3> cubic{{0, 0, 0}, {0, 3, 0}, {3, 3, 0}, {3, 0, 0}};
  // The step and the total give t = 1 / 4. The point is compared with the cubic written out in its
  // weights, 27/64, 27/64, 9/64 and 1/64, which gives (0.46875, 1.6875, 0).
  const std::vector<glm::vec3> at = GameTool::BezierCurve(cubic, 1, 4.0f);
  ASSERT_EQ(at.size(), 1u);
  const float t = 0.25f;
  const float s = 1.0f - t;
  ExpectVec(at[0], s * s * s * cubic[0] + 3 * s * s * t * cubic[1] + 3 * s * t * t * cubic[2] + t * t * t * cubic[3]);
  EXPECT_TRUE(GameTool::BezierCurve({}, 1, 2.0f).empty());
}

TEST(GameToolMath, SmallHelpers) {
  // Angles above 180 come down by a full turn, 190 - 360 = -170, while 180 itself and negative
  // angles stay.
  const std::pair<float, float> angles[] = {{190, -170}, {180, 180}, {360, 0}, {-10, -10}, {0, 0}};
  for (const auto& [in, out] : angles) EXPECT_EQ(GameTool::GetAngle(in), out) << in;

  // The sign follows the cross product of the two directions against the axis: x cross z points
  // along -y, so the turn is negative, and swapping the two flips it.
  EXPECT_NEAR(GameTool::AngleSigned({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), -90.0f, 1e-4f);
  EXPECT_NEAR(GameTool::AngleSigned({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90.0f, 1e-4f);
  // The small z tips a nearly opposite direction to the negative side. The true angle is about
  // 0.006 degrees short of -180, hence the wider tolerance.
  EXPECT_NEAR(GameTool::AngleSigned({1, 0, 0}, {-1, 0, 0.0001f}, {0, 1, 0}), -180.0f, 0.01f);

  // The axis need not have unit length, and a zero axis, which has no direction, leaves the vector
  // unturned.
  ExpectVec(GameTool::RotateAngle({1, 0, 0}, {0, 2, 0}, 90), {0, 0, -1});
  ExpectVec(GameTool::RotateAngle({1, 2, 3}, {0, 0, 0}, 90), {1, 2, 3});

  EXPECT_EQ(GameTool::GetPosition({1, 2, 3}), glm::vec3(1, 0, 3));
  // The ground plane is x and z, so z becomes the second component.
  EXPECT_EQ(GameTool::Get2DPosition({1, 2, 3}), glm::vec2(1, 3));

  EXPECT_TRUE(GameTool::Equals(3, {1, 2, 3}));
  EXPECT_FALSE(GameTool::Equals(4, {1, 2, 3}));
  EXPECT_FALSE(GameTool::Equals(std::string("a"), std::vector<std::string>{}));
  EXPECT_TRUE(GameTool::Equals(std::string("b"), std::vector<std::string>{"a", "b"}));
}

TEST(GameToolMath, Layers) {
  // A mask has one bit per layer, at the layer's index.
  EXPECT_EQ(GameTool::GetLayerMask({"Default", "HeavenlyBody"}), (1u << 0) | (1u << 8));
  const std::vector<std::string> names{"UI"};
  EXPECT_EQ(GameTool::GetLayerMask(names), 1u << 5);
  EXPECT_EQ(GameTool::GetLayer("HeavenlyBody"), 8);
  LogCapture log;
  // Unknown names give -1, which is no usable shift count for a mask, so check the result first.
  EXPECT_EQ(GameTool::GetLayer("Nowhere"), -1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Nowhere"), 1);
}

}  // namespace
