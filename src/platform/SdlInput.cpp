#include "platform/SdlInput.h"

#include <algorithm>

#include <SDL2/SDL_touch.h>

namespace platform {

using engine::TouchPhase;

void SdlInput::SetSurface(int drawableWidth, int drawableHeight, int windowWidth, int windowHeight) {
  drawable = {static_cast<float>(std::max(drawableWidth, 1)), static_cast<float>(std::max(drawableHeight, 1))};
  pixelsPerPoint = {drawable.x / static_cast<float>(std::max(windowWidth, 1)),
                    drawable.y / static_cast<float>(std::max(windowHeight, 1))};
}

glm::vec2 SdlInput::MouseToPixels(int x, int y) const {
  return {static_cast<float>(x) * pixelsPerPoint.x, drawable.y - static_cast<float>(y) * pixelsPerPoint.y};
}

glm::vec2 SdlInput::FingerToPixels(float x, float y) const { return {x * drawable.x, (1.0f - y) * drawable.y}; }

bool SdlInput::IsEnding(const Contact& c) {
  return c.phase == TouchPhase::Ended || c.phase == TouchPhase::Canceled || c.endNextFrame;
}

SdlInput::Contact* SdlInput::Find(std::int64_t source) {
  for (Contact& c : contacts) {
    if (c.source == source) return &c;
  }
  return nullptr;
}

int SdlInput::FreeFingerId() const {
  for (int id = 0;; ++id) {
    if (std::none_of(contacts.begin(), contacts.end(), [id](const Contact& c) { return c.fingerId == id; })) return id;
  }
}

void SdlInput::BeginFrame() {
  scroll = 0.0f;
  keysDown = 0;
  std::erase_if(contacts, [](const Contact& c) { return c.phase == TouchPhase::Ended || c.phase == TouchPhase::Canceled; });
  for (Contact& c : contacts) {
    c.framePosition = c.position;
    c.phase = c.endNextFrame ? TouchPhase::Ended : TouchPhase::Stationary;
    c.endNextFrame = false;
  }
  std::vector<PendingPress> presses;
  presses.swap(pending);
  for (const PendingPress& p : presses) Press(p.source, p.position);
}

void SdlInput::Press(std::int64_t source, glm::vec2 position) {
  if (Contact* existing = Find(source)) {
    // Still listed for this frame (ending): the new press begins next frame under its own phase.
    if (IsEnding(*existing)) pending.push_back({source, position});
    return;
  }
  contacts.push_back(Contact{source, FreeFingerId(), position, position, TouchPhase::Began});
}

void SdlInput::Move(std::int64_t source, glm::vec2 position) {
  Contact* c = Find(source);
  if (!c || IsEnding(*c)) return;
  c->position = position;
  if (c->phase == TouchPhase::Stationary) c->phase = TouchPhase::Moved;
}

void SdlInput::Release(std::int64_t source, glm::vec2 position) {
  Contact* c = Find(source);
  if (!c || IsEnding(*c)) return;
  c->position = position;
  if (c->phase == TouchPhase::Began) {
    c->endNextFrame = true;  // a tap inside one frame still shows Began, then Ended
  } else {
    c->phase = TouchPhase::Ended;
  }
}

void SdlInput::CancelAll() {
  pending.clear();
  for (Contact& c : contacts) {
    c.phase = TouchPhase::Canceled;
    c.endNextFrame = false;
  }
}

void SdlInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      mouse = MouseToPixels(e.motion.x, e.motion.y);
      Move(kMouseSource, mouse);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      mouse = MouseToPixels(e.button.x, e.button.y);
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        Press(kMouseSource, mouse);
      } else {
        Release(kMouseSource, mouse);
      }
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
      const std::int64_t source = std::max<std::int64_t>(e.tfinger.fingerId, 0);
      const glm::vec2 position = FingerToPixels(e.tfinger.x, e.tfinger.y);
      if (e.type == SDL_FINGERDOWN) {
        Press(source, position);
      } else if (e.type == SDL_FINGERMOTION) {
        Move(source, position);
      } else {
        Release(source, position);
      }
      return;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      const float steps = static_cast<float>(e.wheel.y);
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
  FillTouches(touches);
  return touches;
}

void SdlInput::FillTouches(std::vector<engine::Touch>& touches) const {
  touches.clear();
  for (const Contact& c : contacts) {
    touches.push_back(engine::Touch{c.fingerId, c.position, c.position - c.framePosition, c.phase});
  }
}

void SdlInput::Publish() {
  FillTouches(published);
  engine::Input::CopyFrame(published, mouse);
  engine::Input::SetFrameExtras(scroll, keysDown);
}

}  // namespace platform
