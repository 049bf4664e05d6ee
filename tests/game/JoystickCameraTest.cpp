// The touch pad's events: drag units from pixels with jitter dropped, first-touch and touch-up
// for every pointer, and the pointer count that a lost second finger resets.
#include "game/JoystickCamera.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFixture.h"

namespace {

using engine::PointerEventData;
using engine::Touch;
using engine::TouchPhase;

// Only the position is filled in; the other event fields keep their defaults.
PointerEventData At(glm::vec2 position) {
  PointerEventData data;
  data.position = position;
  return data;
}

// The Stationary phase makes this a finger already resting on the screen, neither a new press nor
// a lift.
Touch TouchAt(int fingerId, glm::vec2 position) {
  Touch touch;
  touch.fingerId = fingerId;
  touch.position = position;
  touch.phase = TouchPhase::Stationary;
  return touch;
}

// Calls the pad's pointer handlers directly and logs each event it raises, so tests compare whole
// sequences with their order.
class JoystickCameraTest : public engine::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    pad = engine::GameObject::Create("Joystick")->AddComponent<JoystickCamera>();
    pad->ActionOnSingleDragChange.Add([this](glm::vec2 v) { drags.push_back(v); });
    pad->ActionOnFirstTouch.Add([this](glm::vec2 p) { downs.push_back(p); });
    pad->ActionOnTouchUp.Add([this](glm::vec2 p) { ups.push_back(p); });
  }
  void Down(glm::vec2 p) {
    PointerEventData data = At(p);
    pad->OnPointerDown(data);
  }
  void DragTo(glm::vec2 p) {
    PointerEventData data = At(p);
    pad->OnDrag(data);
  }
  void Up(glm::vec2 p) {
    PointerEventData data = At(p);
    pad->OnPointerUp(data);
  }

  JoystickCamera* pad = nullptr;
  std::vector<glm::vec2> drags;
  std::vector<glm::vec2> downs;
  std::vector<glm::vec2> ups;
};

// With dragOff at 50, 100 px becomes 100 / 50 = 2. Jitter is dropped per axis: {-100, 0.9} gives
// {-2, 0}, while a move of exactly 1.0 survives as 0.02.
TEST_F(JoystickCameraTest, DragIsPixelsOverDragOffWithJitterDropped) {
  EXPECT_EQ(pad->dragOff, 50.0f);
  EXPECT_EQ(pad->zoomOff, 0.02f);
  struct Case {
    const char* name;
    glm::vec2 move;
    glm::vec2 expected;
  };
  const Case cases[] = {
      {"100 px right", {100, 0}, {2, 0}},
      {"half a pixel", {0.5f, 0.5f}, {0, 0}},
      {"one axis jitter", {-100, 0.9f}, {-2, 0}},
      {"just above jitter", {1.0f, -200}, {0.02f, -4}},
  };
  const glm::vec2 start{500, 300};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drags.clear();
    Down(start);
    DragTo(start + c.move);
    // A move that is all jitter still raises one event, carrying {0, 0}.
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_FLOAT_EQ(drags[0].x, c.expected.x);
    EXPECT_FLOAT_EQ(drags[0].y, c.expected.y);
    // Lifting the pointer lets the next case begin with none held.
    Up(start + c.move);
  }
}

TEST_F(JoystickCameraTest, EachDragIsMeasuredFromTheLastEvent) {
  Down({0, 0});
  DragTo({50, 0});
  DragTo({50, 100});
  // The second drag is 100 / 50 = 2 on y alone; measured from the press it would have been {1, 2}.
  EXPECT_EQ(drags, (std::vector<glm::vec2>{{1, 0}, {0, 2}}));
  Up({50, 100});
  DragTo({500, 500});  // no pointer down: no drag
  EXPECT_EQ(drags.size(), 2u);
  EXPECT_FALSE(pad->IsMove());
}

TEST_F(JoystickCameraTest, SecondPointerKeepsMovingUntilTheLastOneLifts) {
  // The device's touches are set before the presses because the pad looks there for the second
  // pointer. The offset between them is {3, 4}, hence a start distance of 5.
  engine::Input::SetFrame({TouchAt(0, {10, 10}), TouchAt(1, {13, 14})}, {10, 10});
  Down({10, 10});
  Down({13, 14});
  EXPECT_EQ(pad->TouchCount(), 2);
  EXPECT_FLOAT_EQ(pad->DistanceStart(), 5.0f);
  EXPECT_EQ(downs, (std::vector<glm::vec2>{{10, 10}, {13, 14}}));

  Up({13, 14});
  EXPECT_TRUE(pad->IsMove());
  Up({10, 10});
  EXPECT_FALSE(pad->IsMove());
  EXPECT_EQ(ups, (std::vector<glm::vec2>{{13, 14}, {10, 10}}));
}

TEST_F(JoystickCameraTest, SecondPointerTheDeviceDoesNotReportResetsThePad) {
  engine::Input::SetFrame({TouchAt(0, {10, 10})}, {10, 10});
  Down({10, 10});
  // The frame holds one touch, so this second press drops the count to 0 instead of raising it to
  // 2.
  Down({20, 20});
  EXPECT_EQ(pad->TouchCount(), 0);
  EXPECT_FALSE(pad->IsMove());
  EXPECT_EQ(downs, (std::vector<glm::vec2>{{10, 10}}));  // no event for the reset

  // The two ups that follow leave the count at zero, so the next touch is a first one again.
  Up({10, 10});
  Up({20, 20});
  EXPECT_EQ(pad->TouchCount(), 0);
  // Both lifts are still announced although the count was already zero.
  EXPECT_EQ(ups.size(), 2u);
  Down({30, 30});
  DragTo({130, 30});
  Up({130, 30});
  EXPECT_FALSE(pad->IsMove());
  EXPECT_EQ(drags, (std::vector<glm::vec2>{{2, 0}}));
}

TEST_F(JoystickCameraTest, PointerEventsOnItsUiAreaReachIt) {
  // Here touches travel through the canvas to a second pad placed on a UI area, instead of the
  // handlers being called directly.
  engine::Canvas* canvas = MakeCanvas();
  engine::RectTransform* area = Stretch(MakeRect("JoystickArea", canvas->transform, {0, 0}, {0, 0}));
  area->gameObject->AddComponent<engine::Image>();
  JoystickCamera* onArea = area->gameObject->AddComponent<JoystickCamera>();
  std::vector<glm::vec2> areaDrags;
  onArea->ActionOnSingleDragChange.Add([&areaDrags](glm::vec2 v) { areaDrags.push_back(v); });
  int firstTouches = 0;
  int touchUps = 0;
  onArea->ActionOnFirstTouch.Add([&firstTouches](glm::vec2) { ++firstTouches; });
  onArea->ActionOnTouchUp.Add([&touchUps](glm::vec2) { ++touchUps; });

  Finger({400, 400}, TouchPhase::Began);
  Finger({500, 400}, TouchPhase::Moved);
  Finger({500, 400}, TouchPhase::Ended);
  EXPECT_EQ(firstTouches, 1);
  EXPECT_EQ(touchUps, 1);
  ASSERT_FALSE(areaDrags.empty());
  glm::vec2 total(0.0f);
  // The drags are summed because the number of events is not part of the rule: however the 100 px
  // are split, they must add up to 2.
  for (glm::vec2 v : areaDrags) total += v;
  EXPECT_FLOAT_EQ(total.x, 2.0f);
  EXPECT_FLOAT_EQ(total.y, 0.0f);
}

}  // namespace
