/*
 * Collects SDL events into one frame of input. BeginFrame clears the wheel and key state and
 * advances the tracker, Handle then feeds in the events, and Publish passes the result to
 * engine::Input. Contacts live in the tracker under a source number, while the pointer position
 * carries over from frame to frame. SetSurface affects the events handled after it, not positions
 * already stored.
 */
#include "platform/SdlInput.h"

#include <algorithm>

#include <SDL2/SDL_touch.h>

namespace platform {

void SdlInput::SetSurface(int drawableWidth, int drawableHeight, int windowWidth, int windowHeight) {
  // Sizes of zero are raised to 1, which keeps the divisions below defined.
  drawable = {static_cast<float>(std::max(drawableWidth, 1)), static_cast<float>(std::max(drawableHeight, 1))};
  pixelsPerPoint = {drawable.x / static_cast<float>(std::max(windowWidth, 1)),
                    drawable.y / static_cast<float>(std::max(windowHeight, 1))};
}

glm::vec2 SdlInput::MouseToPixels(int x, int y) const {
  // SDL counts y downwards, so it is flipped: with a 1280x720 window on a 2560x1440 surface, point
  // (100, 50) becomes pixel (200, 1340).
  return {static_cast<float>(x) * pixelsPerPoint.x, drawable.y - static_cast<float>(y) * pixelsPerPoint.y};
}

glm::vec2 SdlInput::FingerToPixels(float x, float y) const { return {x * drawable.x, (1.0f - y) * drawable.y}; }

void SdlInput::BeginFrame() {
  scroll = 0.0f;
  keysDown = 0;
  tracker.BeginFrame();
}

void SdlInput::CancelAll() { tracker.CancelAll(); }

void SdlInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      mouse = MouseToPixels(e.motion.x, e.motion.y);
      tracker.Move(kMouseSource, mouse);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      mouse = MouseToPixels(e.button.x, e.button.y);
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        tracker.Press(kMouseSource, mouse);
      } else {
        tracker.Release(kMouseSource, mouse);
      }
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The reverse case of SDL_TOUCH_MOUSEID: touches SDL makes from the mouse, already handled
      // as mouse events.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
      // Raising negative ids to 0 keeps a finger from sharing kMouseSource.
      const std::int64_t source = std::max<std::int64_t>(e.tfinger.fingerId, 0);
      const glm::vec2 position = FingerToPixels(e.tfinger.x, e.tfinger.y);
      if (e.type == SDL_FINGERDOWN) {
        tracker.Press(source, position);
      } else if (e.type == SDL_FINGERMOTION) {
        tracker.Move(source, position);
      } else {
        tracker.Release(source, position);
      }
      return;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      const float steps = static_cast<float>(e.wheel.y);
      // A flipped wheel reports the opposite sign, so it is negated to keep one direction for the
      // game.
      scroll += e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -steps : steps;
      return;
    }
    case SDL_KEYDOWN:
      if (!e.key.repeat && e.key.keysym.sym == SDLK_F12) keysDown |= engine::Input::KeyBit(engine::KeyCode::F12);
      return;
    default:
      return;
  }
}

std::vector<engine::Touch> SdlInput::Touches() const {
  std::vector<engine::Touch> touches;
  tracker.Fill(touches);
  return touches;
}

void SdlInput::Publish() {
  tracker.Fill(published);
  engine::Input::CopyFrame(published, mouse);
  engine::Input::SetFrameExtras(scroll, keysDown);
}

}  // namespace platform
