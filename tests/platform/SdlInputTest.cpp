/*
 * These tests feed hand-made SDL events to an SdlInput and check the touches, pointer position,
 * wheel steps and key presses it derives from them. A frame is BeginFrame, then Handle for each
 * event, then a read: touches come straight from SdlInput, while wheel and key state must go
 * through Publish before engine::Input shows it. The builder functions fill in only the event
 * fields a test needs and leave the rest zero. State carries over from frame to frame within a
 * test, so the order of the frames is part of what is tested.
 */
#include <gtest/gtest.h>

#include <vector>

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_touch.h>

#include "engine/input/Input.h"
#include "platform/SdlInput.h"

namespace platform {
namespace {

using engine::TouchPhase;

// Positions are in window units from the top left, as SDL reports them. Passing SDL_TOUCH_MOUSEID
// as `which` makes the event one that SDL synthesises from a finger.
SDL_Event MouseButton(bool down, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// Unlike the mouse, a finger's x and y are fractions of the surface from 0 to 1, again measured
// from the top left.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// A 200x100 drawable in a 100x50 window (a 2x high-DPI display).
class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override { input.SetSurface(200, 100, 100, 50); }
  // The result is a vector of its own, so a test can keep it while later frames change the input.
  std::vector<engine::Touch> Frame(std::initializer_list<SDL_Event> events) {
    input.BeginFrame();
    for (const SDL_Event& e : events) input.Handle(e);
    return input.Touches();
  }
  static std::vector<TouchPhase> Phases(const std::vector<engine::Touch>& touches) {
    std::vector<TouchPhase> phases;
    for (const auto& t : touches) phases.push_back(t.phase);
    return phases;
  }
  SdlInput input;
};

TEST_F(SdlInputTest, MouseIsFingerZeroThroughItsPhasesInPixelsFromTheBottomLeft) {
  auto t = Frame({MouseButton(true, 10, 5)});
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].fingerId, 0);
  EXPECT_EQ(t[0].phase, TouchPhase::Began);
  // Window (10, 5) doubles to (20, 10) in pixels, and y is then flipped within the height of 100:
  // 100 - 10 = 90.
  EXPECT_EQ(t[0].position, glm::vec2(20, 90));
  t = Frame({});
  EXPECT_EQ(t[0].phase, TouchPhase::Stationary);
  t = Frame({MouseMotion(15, 5)});
  EXPECT_EQ(t[0].phase, TouchPhase::Moved);
  // The delta is in pixels too: 5 window units to the right are 10 pixels.
  EXPECT_EQ(t[0].deltaPosition, glm::vec2(10, 0));
  t = Frame({MouseButton(false, 15, 10)});
  EXPECT_EQ(t[0].phase, TouchPhase::Ended);
  EXPECT_EQ(t[0].position, glm::vec2(30, 80));
  EXPECT_TRUE(Frame({}).empty());
  EXPECT_EQ(input.MousePosition(), glm::vec2(30, 80));  // the pointer stays where the mouse is
}

TEST_F(SdlInputTest, TapWithinOneFrameStillShowsBeganThenEnded) {
  // The release is held back a frame, otherwise code that polls once a frame would never see the
  // tap begin.
  EXPECT_EQ(Phases(Frame({MouseButton(true, 10, 10), MouseButton(false, 10, 10)})), std::vector{TouchPhase::Began});
  EXPECT_EQ(Phases(Frame({})), std::vector{TouchPhase::Ended});
  EXPECT_TRUE(Frame({}).empty());
  // Released and pressed again in one frame: the second press begins on the next frame.
  Frame({MouseButton(true, 10, 10)});
  // The list holds a single touch here: the new press must not overwrite the Ended that the first
  // contact still has to show.
  EXPECT_EQ(Phases(Frame({MouseButton(false, 10, 10), MouseButton(true, 40, 10)})), std::vector{TouchPhase::Ended});
  const auto again = Frame({});
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].phase, TouchPhase::Began);
  EXPECT_EQ(again[0].position, glm::vec2(80, 80));
}

TEST_F(SdlInputTest, FingersAreTouchesOfTheirOwnAndTheirMouseCopiesAreIgnored) {
  auto t = Frame({Finger(SDL_FINGERDOWN, 501, 0.5f, 0.25f), MouseButton(true, 50, 12, SDL_TOUCH_MOUSEID),
                  Finger(SDL_FINGERDOWN, 777, 0.1f, 0.75f)});
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].fingerId, 0);
  // Half of 200 is 100, and a quarter down from the top leaves 0.75 * 100 = 75 from the bottom.
  EXPECT_EQ(t[0].position, glm::vec2(100, 75));
  EXPECT_EQ(t[1].fingerId, 1);
  EXPECT_EQ(t[1].position, glm::vec2(20, 25));
  t = Frame({Finger(SDL_FINGERUP, 501, 0.5f, 0.25f), Finger(SDL_FINGERMOTION, 777, 0.2f, 0.75f),
             MouseMotion(1, 1, SDL_TOUCH_MOUSEID)});
  EXPECT_EQ(Phases(t), (std::vector{TouchPhase::Ended, TouchPhase::Moved}));
  // The copies at (50, 12) and (1, 1) would have moved the pointer to (100, 76) and (2, 98); it is
  // still at its start.
  EXPECT_EQ(input.MousePosition(), glm::vec2(0, 0));
  // Finger ids are reused from the lowest free one.
  t = Frame({Finger(SDL_FINGERDOWN, 900, 0.5f, 0.5f)});
  ASSERT_EQ(t.size(), 2u);
  // Finger 501 gave up id 0 when its Ended frame passed, so 900 takes it. Touches are listed in
  // order of arrival, not by id: 777 stays first with id 1.
  EXPECT_EQ(t[1].fingerId, 0);
  EXPECT_EQ(t[0].fingerId, 1);
}

TEST_F(SdlInputTest, CancelEndsEveryContact) {
  Frame({MouseButton(true, 10, 10), Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f)});
  input.CancelAll();
  // Touches is read without a new BeginFrame, so the cancellation shows in the frame in which it
  // was made.
  EXPECT_EQ(Phases(input.Touches()), (std::vector{TouchPhase::Canceled, TouchPhase::Canceled}));
  EXPECT_TRUE(Frame({MouseButton(false, 10, 10)}).empty());  // the late release finds nothing
}

SDL_Event Wheel(int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = y;
  e.wheel.direction = direction;
  e.wheel.which = which;
  return e;
}

// SDL sets `repeat` on the key-down events it sends while a key is held.
SDL_Event Key(SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// The wheel and F12 reach engine::Input for the frame they came in, and only that frame.
TEST_F(SdlInputTest, WheelStepsAndF12AreTheFramesOwn) {
  struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    float scroll;
    bool f12;
  };
  const Case cases[] = {
      {"nothing", {}, 0.0f, false},
      {"two steps away", {Wheel(1), Wheel(1)}, 2.0f, false},
      {"a step towards", {Wheel(-1)}, -1.0f, false},
      {"flipped wheels count as the user turned them", {Wheel(1, SDL_MOUSEWHEEL_FLIPPED)}, -1.0f, false},
      {"a touch pad's wheel copy is ignored", {Wheel(3, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID)}, 0.0f, false},
      {"F12", {Key(SDLK_F12)}, 0.0f, true},
      {"a held F12's repeats", {Key(SDLK_F12, true)}, 0.0f, false},
      {"other keys", {Key(SDLK_F11), Key(SDLK_a)}, 0.0f, false},
      {"all at once", {Wheel(2), Key(SDLK_F12), Wheel(-1)}, 1.0f, true},
  };
  // All cases share one SdlInput, so each BeginFrame also has to drop what the case before it
  // left. The last case sets both scroll (2 - 1 = 1) and F12, which gives the empty frame after
  // the loop something to clear.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input.BeginFrame();
    for (const SDL_Event& e : c.events) input.Handle(e);
    input.Publish();
    EXPECT_EQ(engine::Input::MouseScrollDelta(), c.scroll);
    EXPECT_EQ(engine::Input::GetKeyDown(engine::KeyCode::F12), c.f12);
  }
  input.BeginFrame();
  input.Publish();
  EXPECT_EQ(engine::Input::MouseScrollDelta(), 0.0f) << "the next frame starts without them";
  EXPECT_FALSE(engine::Input::GetKeyDown(engine::KeyCode::F12));
  // engine::Input is static and outlives the fixture, so later tests would otherwise start from
  // this one's state.
  engine::Input::Reset();
}

}  // namespace
}  // namespace platform
