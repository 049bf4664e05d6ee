// The page's touches and mouse as the engine's per-frame touches (through TouchTracker): every
// finger the browser reports is its own contact under the browser's identifier, several at
// once; the left mouse button is one more finger. Touch events are consumed, so the browser's
// mouse copies of them never count a tap twice.
#pragma once

#include <cstdint>
#include <vector>

#include <emscripten/html5.h>
#include <glm/glm.hpp>

#include "engine/input/Input.h"
#include "platform/TouchTracker.h"
#include "platform/web/WebCanvas.h"

namespace platform {

class WebInput {
 public:
  explicit WebInput(const WebCanvas& canvas);
  ~WebInput();
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;

  // Starts the next frame's contacts: events that arrive from now on belong to it.
  void BeginFrame() { tracker.BeginFrame(); }
  void CancelAll() { tracker.CancelAll(); }
  // Hands the frame to engine::Input.
  void Publish();

 private:
  static constexpr std::int64_t kMouseSource = -2;  // browsers' touch identifiers are never negative

  static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* self);
  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* self);
  // A position relative to the canvas in CSS pixels, as drawing-buffer pixels from the bottom left.
  glm::vec2 ToPixels(long x, long y) const;

  const WebCanvas& canvas;
  TouchTracker tracker;
  std::vector<engine::Touch> published;
  glm::vec2 mouse{0.0f};
};

}  // namespace platform
