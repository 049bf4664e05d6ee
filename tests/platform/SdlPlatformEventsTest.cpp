/*
 * These tests check how the platform turns SDL events into pause calls, quit requests and
 * engine::Input touches. Window events go straight into HandleEvent and act at once. Touches wait
 * in a queue until Step runs a frame, so each needs a Step before it can be read.
 */
#include <SDL2/SDL.h>

#include "GlFrameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"

namespace platform {
namespace {

// Keeps every pause call in order, so a doubled or missing one shows up when the list is compared.
class PauseProbe : public engine::Component {
 public:
  void OnApplicationPause(bool paused) override { calls.push_back(paused); }
  std::vector<bool> calls;
};

SDL_Event WindowEvent(Uint8 kind) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = kind;
  return e;
}

using SdlPlatformEvents = GlFrameTest;

TEST_F(SdlPlatformEvents, FocusAndMinimiseBecomeOnePauseAndOneResume) {
  auto* probe = engine::GameObject::Create("Probe")->AddComponent<PauseProbe>();
  Platform().HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  Platform().HandleEvent(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
  Platform().HandleEvent(WindowEvent(SDL_WINDOWEVENT_RESTORED));
  Platform().HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  // Minimising while already paused adds no call, and the two events of the return add one between
  // them. The list does not tell which of those two resumes.
  EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}));
  EXPECT_FALSE(app->QuitRequested());
}

TEST_F(SdlPlatformEvents, ClosingTheWindowAsksTheApplicationToQuit) {
  Platform().HandleEvent(WindowEvent(SDL_WINDOWEVENT_CLOSE));
  EXPECT_TRUE(app->QuitRequested());
}

TEST_F(SdlPlatformEvents, QueuedTouchesReachInputOnTheNextFrame) {
  SDL_Event down{};
  down.type = SDL_FINGERDOWN;
  down.tfinger.touchId = 1;
  down.tfinger.fingerId = 42;
  down.tfinger.x = 0.25f;
  down.tfinger.y = 0.5f;
  // SDL copies the event into its queue and returns 1 on success; 0 would mean that a filter
  // dropped it.
  ASSERT_EQ(SDL_PushEvent(&down), 1);
  Step();
  ASSERT_EQ(engine::Input::TouchCount(), 1);
  EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Began);
  EXPECT_EQ(engine::Input::GetTouch(0).position, glm::vec2(0.25f * kWidth, 0.5f * kHeight));
  // With no mouse event sent, the pointer position engine::Input reports is that of the finger.
  EXPECT_EQ(engine::Input::MousePosition(), glm::vec3(0.25f * kWidth, 0.5f * kHeight, 0.0f));
  // The copy keeps the touch and finger ids, which tie the release to the contact that began.
  SDL_Event up = down;
  up.type = SDL_FINGERUP;
  SDL_PushEvent(&up);
  Step();
  EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Ended);
  Step();
  EXPECT_EQ(engine::Input::TouchCount(), 0);
}

// A driver's finger, given in pixels from the bottom left, must arrive where it was put and in
// the phases it was given, through the same events a device sends.
TEST_F(SdlPlatformEvents, QueueTouchArrivesAtItsPixelInItsPhases) {
  struct Case {
    glm::vec2 position;
    engine::TouchPhase phase;
  };
  // A height of 0.75 from the bottom is 0.25 from the top in a finger event. These fractions are
  // exact in binary, so positions can be compared without a tolerance.
  const Case cases[] = {
      {{0.25f * kWidth, 0.75f * kHeight}, engine::TouchPhase::Began},
      {{0.5f * kWidth, 0.5f * kHeight}, engine::TouchPhase::Moved},
      {{0.75f * kWidth, 0.125f * kHeight}, engine::TouchPhase::Moved},
      {{0.75f * kWidth, 0.125f * kHeight}, engine::TouchPhase::Ended},
  };
  for (const Case& c : cases) {
    // The id stays the same throughout, which makes the four calls one contact, and a Step after
    // each gives every phase a frame of its own.
    Platform().QueueTouch(3, c.position, c.phase);
    Step();
    ASSERT_EQ(engine::Input::TouchCount(), 1);
    EXPECT_EQ(engine::Input::GetTouch(0).phase, c.phase);
    EXPECT_EQ(engine::Input::GetTouch(0).position, c.position);
  }
  Step();
  EXPECT_EQ(engine::Input::TouchCount(), 0);
}

}  // namespace
}  // namespace platform
