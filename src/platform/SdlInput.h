// Turns SDL mouse and finger events into the engine's per-frame touches (through TouchTracker),
// and the wheel and the game's keys into the frame's extras: the left mouse button is one
// finger, each real finger is its own touch, and the synthetic mouse events SDL makes from
// fingers are ignored so a tap never counts twice.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <SDL2/SDL_events.h>
#include <glm/glm.hpp>

#include "engine/input/Input.h"
#include "platform/TouchTracker.h"

namespace platform {

class SdlInput {
 public:
  // Pixel size of the drawing surface and of the window in screen points (they differ on
  // high-DPI displays); mouse and finger positions are scaled to pixels, origin bottom-left.
  void SetSurface(int drawableWidth, int drawableHeight, int windowWidth, int windowHeight);
  // Starts a frame: held contacts become Stationary, last frame's ended ones are dropped.
  void BeginFrame();
  void Handle(const SDL_Event& event);
  // Ends every contact (focus lost: the release may never arrive).
  void CancelAll();
  // This frame's touches in the order they began, and the pointer.
  std::vector<engine::Touch> Touches() const;
  glm::vec2 MousePosition() const { return mouse; }
  // Hands the frame to engine::Input (reusing its storage every frame).
  void Publish();

 private:
  static constexpr std::int64_t kMouseSource = -2;  // no SDL finger id is negative

  glm::vec2 MouseToPixels(int x, int y) const;
  glm::vec2 FingerToPixels(float x, float y) const;

  TouchTracker tracker;
  std::vector<engine::Touch> published;  // the last frame handed to engine::Input
  glm::vec2 mouse{0.0f};
  float scroll = 0.0f;    // wheel steps since BeginFrame
  unsigned keysDown = 0;  // engine::Input::KeyBit of each key pressed since BeginFrame
  glm::vec2 pixelsPerPoint{1.0f};
  glm::vec2 drawable{1280.0f, 720.0f};
};

}  // namespace platform
