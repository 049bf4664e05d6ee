// Zooming the camera: wheel steps and pinches move a goal distance that never leaves the clamps,
// whatever the gesture (huge, negative, zero or not-a-number spans), and the camera eases to it
// along its line to the target.
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiFixture.h"
#include "game/CameraCtl.h"
#include "game/CameraZoom.h"

namespace {

// The clamps handed to Reset in the plain CameraZoom tests, which start at 20: halving that
// distance stays inside them, while doubling it to 40 passes the far one and has to end at 30.
constexpr float kNearest = 7.5f;
constexpr float kFarthest = 30.0f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Holds only for a zoom reset with kNearest and kFarthest. Goal and eased distance are checked
// separately, since the distance trails the goal and could leave the range on its own.
void ExpectWithinClamps(const CameraZoom& zoom, const char* when) {
  EXPECT_TRUE(std::isfinite(zoom.Distance())) << when;
  EXPECT_GE(zoom.Goal(), kNearest) << when;
  EXPECT_LE(zoom.Goal(), kFarthest) << when;
  EXPECT_GE(zoom.Distance(), kNearest) << when;
  EXPECT_LE(zoom.Distance(), kFarthest) << when;
}

TEST(CameraZoom, StaysWithinItsClampsUnderAnyPinch) {
  struct Case {
    const char* name;
    std::vector<std::pair<float, float>> pinches;  // finger spans before and after each move
    float goal;                                    // where the goal ends; NaN: anywhere inside
  };
  // A pinch multiplies the goal by before / after, so 100 to 200 takes 20 to 10. The huge spans
  // overflow or underflow float in that arithmetic and must still end on a clamp, whereas zero,
  // negative and non-finite spans must leave the goal as it was.
  const Case cases[] = {
      {"spread to double: half the distance", {{100, 200}}, 10.0f},
      {"pinch to half: twice the distance", {{200, 100}}, 30.0f},
      {"spread far beyond: the nearest", {{100, 150}, {150, 400}, {400, 2000}}, kNearest},
      {"pinch far beyond: the farthest", {{2000, 50}, {50, 3}}, kFarthest},
      {"there and back", {{100, 150}, {150, 100}}, 20.0f},
      {"huge spans", {{1e30f, 1e-30f}, {3e38f, 1.0f}}, kFarthest},
      {"huge spread", {{1e-30f, 1e30f}}, kNearest},
      {"negative spans ignored", {{-100, 200}, {100, -200}, {-5, -10}}, 20.0f},
      {"zero spans ignored", {{0, 100}, {100, 0}, {0, 0}}, 20.0f},
      {"not a number ignored", {{kNaN, 100}, {100, kNaN}, {kNaN, kNaN}}, 20.0f},
      {"infinities ignored", {{kInf, 100}, {100, kInf}, {-kInf, kInf}}, 20.0f},
      {"a long sway", {{100, 101}, {101, 99}, {99, 180}, {180, 20}, {20, 700}, {700, 650}}, kNaN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CameraZoom zoom;
    zoom.Reset(kNearest, kFarthest, 20.0f);
    for (const auto& [before, after] : c.pinches) {
      zoom.Pinch(before, after);
      ExpectWithinClamps(zoom, "after the pinch");
      // Only three frames pass, so the next pinch arrives with the distance still on its way.
      // "There and back" therefore returns to 20 only because a pinch scales the goal (20, 13.33,
      // 20) and not the lagging distance.
      for (int frame = 0; frame < 3; ++frame) {
        zoom.Step(1.0f / 60.0f);
        ExpectWithinClamps(zoom, "while easing");
      }
    }
    // Step returns false once there is nothing left to ease, which ends the loop early; 600 frames
    // are ten seconds at most. The comparison after it is exact, so the easing has to land on the
    // goal and not merely near it.
    for (int frame = 0; frame < 600 && zoom.Step(1.0f / 60.0f); ++frame) ExpectWithinClamps(zoom, "settling");
    EXPECT_EQ(zoom.Distance(), zoom.Goal()) << "settles on the goal";
    // A NaN goal marks a case without a fixed result, and EXPECT_NEAR against NaN would fail
    // whatever the zoom did.
    if (!std::isnan(c.goal)) {
      EXPECT_NEAR(zoom.Goal(), c.goal, 1e-3f);
    }
  }
}

TEST(CameraZoom, WheelStepsComeCloserOrGoBackWithinTheClamps) {
  struct Case {
    const char* name;
    std::vector<float> steps;
    float goal;
  };
  // One step closer multiplies the goal by 0.9 and one step back divides by it, giving 18 and
  // about 22.22. A billion steps drive that factor to zero or infinity, and the goal must still
  // stop at a clamp.
  const Case cases[] = {
      {"one step closer", {1.0f}, 18.0f},
      {"one step back", {-1.0f}, 20.0f / 0.9f},
      {"a flood of steps closer", {1e9f}, kNearest},
      {"a flood of steps back", {-1e9f}, kFarthest},
      {"bad steps ignored", {kNaN, kInf, -kInf, 0.0f}, 20.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CameraZoom zoom;
    zoom.Reset(kNearest, kFarthest, 20.0f);
    for (float steps : c.steps) zoom.Wheel(steps);
    ExpectWithinClamps(zoom, "after the wheel");
    EXPECT_NEAR(zoom.Goal(), c.goal, 1e-3f);
  }
}

TEST(CameraZoom, EasesOutTowardsTheGoalWithoutJumping) {
  CameraZoom zoom;
  zoom.Reset(kNearest, kFarthest, 20.0f);
  // Three steps closer put the goal at 20 * 0.9^3 = 14.58, far enough that twenty frames do not
  // reach it.
  zoom.Wheel(3.0f);
  const float goal = zoom.Goal();
  float last = zoom.Distance(), lastStride = 0.0f;
  for (int frame = 0; frame < 20; ++frame) {
    ASSERT_TRUE(zoom.Step(1.0f / 60.0f));
    const float stride = last - zoom.Distance();
    EXPECT_GT(stride, 0.0f) << "moves towards the goal every frame";
    // The first frame has no earlier stride to compare with; lastStride is still its initial zero.
    if (frame > 0) {
      EXPECT_LT(stride, lastStride) << "and slows down as it nears it";
    }
    EXPECT_GT(zoom.Distance(), goal);
    last = zoom.Distance();
    lastStride = stride;
  }
}

TEST(CameraZoom, BadClampsAndDistancesStillGiveAUsableRange) {
  struct Case {
    const char* name;
    float nearest, farthest, distance;
  };
  const Case cases[] = {
      {"out of order", 30.0f, 7.5f, 20.0f},
      {"not a number", kNaN, kNaN, kNaN},
      {"negative", -3.0f, -1.0f, -2.0f},
      {"distance beyond", 7.5f, 30.0f, 1e30f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CameraZoom zoom;
    // The gestures follow Reset so that a bad range would show in use. The checks ask for a
    // positive, ordered range holding a finite distance, and leave open which values replace the
    // bad ones.
    zoom.Reset(c.nearest, c.farthest, c.distance);
    zoom.Pinch(100.0f, 150.0f);
    zoom.Wheel(-2.0f);
    zoom.Step(0.5f);
    EXPECT_TRUE(std::isfinite(zoom.Distance()));
    EXPECT_GT(zoom.Nearest(), 0.0f);
    EXPECT_LE(zoom.Nearest(), zoom.Farthest());
    EXPECT_GE(zoom.Distance(), zoom.Nearest());
    EXPECT_LE(zoom.Distance(), zoom.Farthest());
  }
}

// The camera component: fingers and the wheel through engine::Input.
class CameraZoomCtlTest : public engine::UiTest {
 protected:
  // The controller keeps its own default nearest and farthest, so the tests below compare with
  // those fields and not with the constants above.
  void SetUp() override {
    UiTest::SetUp();
    target = engine::GameObject::Create("Planet")->transform;
    target->SetPosition(kTarget);
    engine::GameObject* cameraObject = engine::GameObject::Create("Camera");
    cameraObject->AddComponent<engine::Camera>();
    ctl = cameraObject->AddComponent<CameraCtl>();
    ctl->target = target;
    ctl->speed = 0.5f;
    ctl->transform->SetPosition(kTarget + kStartOffset);
  }
  float Distance() const { return glm::distance(ctl->transform->Position(), kTarget); }
  // One frame with two fingers `span` pixels apart about the screen's middle.
  void TwoFingers(float span, engine::TouchPhase phase) {
    // A negative span swaps the fingers' sides, so they end up as far apart as its magnitude: -50
    // puts them 50 pixels apart.
    const glm::vec2 middle(400.0f, 300.0f);
    engine::Touch a, b;
    a.fingerId = 0;
    b.fingerId = 1;
    a.position = middle - glm::vec2(span / 2.0f, 0.0f);
    b.position = middle + glm::vec2(span / 2.0f, 0.0f);
    a.phase = b.phase = phase;
    Touches({a, b});
  }
  void Wheel(float steps) {
    engine::Input::SetFrame({}, glm::vec2(400.0f, 300.0f));
    // The steps must count for one frame only, so the frame input is set afresh after Step. If
    // they repeated, Wheel(1) followed by 120 frames would not settle at 18.
    engine::Input::SetFrameExtras(steps, 0);
    Step();
    engine::Input::SetFrame({}, glm::vec2(400.0f, 300.0f));
  }
  void ExpectOnTheStartLine() const {
    // Compares directions from the target by their dot product, which is 1 when they agree; the
    // tolerance allows about a quarter of a degree. The camera's own rotation is not looked at.
    const glm::vec3 direction = glm::normalize(ctl->transform->Position() - kTarget);
    EXPECT_NEAR(glm::dot(direction, glm::normalize(kStartOffset)), 1.0f, 1e-5f) << "zoom does not turn";
  }

  // Off the origin, so a distance measured from the origin by mistake would give different
  // numbers.
  static inline const glm::vec3 kTarget{1.0f, 2.0f, 3.0f};
  static inline const glm::vec3 kStartOffset{0.0f, 12.0f, -16.0f};  // 20 away
  engine::Transform* target = nullptr;
  CameraCtl* ctl = nullptr;
};

TEST_F(CameraZoomCtlTest, TwoFingersSpreadingComeCloserEasedAndClamped) {
  TwoFingers(100.0f, engine::TouchPhase::Began);
  TwoFingers(200.0f, engine::TouchPhase::Moved);  // the goal halves: 10
  Step();
  const float first = Distance();
  EXPECT_LT(first, 20.0f);
  EXPECT_GT(first, 10.0f) << "eased, not a jump";
  StepFrames(120);
  EXPECT_NEAR(Distance(), 10.0f, 1e-3f);
  ExpectOnTheStartLine();
  // The first span repeats the last one and changes nothing; the rest grow to about 3417, which
  // would take the goal from 10 to about 0.59 without the near clamp.
  for (float span = 200.0f; span < 5000.0f; span *= 1.5f) TwoFingers(span, engine::TouchPhase::Moved);
  StepFrames(120);
  EXPECT_NEAR(Distance(), ctl->nearest, 1e-3f);
  ExpectOnTheStartLine();
}

TEST_F(CameraZoomCtlTest, AnyPinchLeavesTheCameraWithinItsClamps) {
  const float spans[] = {100.0f, 1e-3f, 3e38f, -50.0f, kNaN, 1.0f, 1e6f, 0.0f, kInf, 30.0f, 9000.0f, 2.0f};
  TwoFingers(spans[0], engine::TouchPhase::Began);
  for (float span : spans) {
    TwoFingers(span, engine::TouchPhase::Moved);
    const float d = Distance();
    // Stops at the first non-finite distance, because the later spans would start from that broken
    // position.
    ASSERT_TRUE(std::isfinite(d)) << "after a span of " << span;
    EXPECT_GE(d, ctl->nearest - 1e-3f) << "after a span of " << span;
    EXPECT_LE(d, ctl->farthest + 1e-3f) << "after a span of " << span;
  }
  ExpectOnTheStartLine();
}

TEST_F(CameraZoomCtlTest, WheelZoomsInAndOutAndTheOrbitKeepsTheZoomedDistance) {
  Wheel(1.0f);
  StepFrames(120);
  EXPECT_NEAR(Distance(), 18.0f, 1e-3f);
  // A hundred steps back from 18 would be far beyond the range, so this ends on the far clamp.
  Wheel(-100.0f);
  StepFrames(120);
  EXPECT_NEAR(Distance(), ctl->farthest, 1e-3f);
  ExpectOnTheStartLine();
  // The line check comes before this drag because an orbit leaves the start line; only the
  // distance has to survive it.
  Finger({300.0f, 200.0f}, engine::TouchPhase::Began);
  Finger({340.0f, 230.0f}, engine::TouchPhase::Moved);
  EXPECT_NEAR(Distance(), ctl->farthest, 1e-3f);
}

// The clamps bind only once a gesture sets a goal; until then a position set from outside stands,
// even out of range.
TEST_F(CameraZoomCtlTest, NoGestureLeavesTheCameraWhereItWasPut) {
  ctl->transform->SetPosition(kTarget + kStartOffset * 3.0f);  // 60 away: beyond the clamp
  StepFrames(30);
  EXPECT_NEAR(Distance(), 60.0f, 1e-3f);
}

}  // namespace
