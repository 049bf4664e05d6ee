/*
 * Browser callbacks turn touch and mouse events into calls on one TouchTracker, and Publish hands
 * its contacts to engine::Input. The callbacks reach the object through the pointer registered
 * with them, so it must stay at its address until the destructor removes them. Positions are
 * converted as each event arrives, with the canvas's scale at that moment.
 */
#include "platform/web/WebInput.h"

namespace platform {

WebInput::WebInput(const WebCanvas& c) : canvas(c) {
  const char* target = WebCanvas::kSelector;
  emscripten_set_touchstart_callback(target, this, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(target, this, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(target, this, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(target, this, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback(target, this, EM_TRUE, OnMouse);
  // Moves and releases outside the canvas still belong to a press that began on it.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouse);
}

WebInput::~WebInput() {
  // A null callback removes the handler; each target must match the one used in the constructor,
  // or the browser would keep calling into a destroyed object.
  const char* target = WebCanvas::kSelector;
  emscripten_set_touchstart_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchmove_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchend_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchcancel_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousedown_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
}

glm::vec2 WebInput::ToPixels(long x, long y) const {
  const glm::vec2 scale = canvas.PixelsPerCssPixel();
  // CSS y grows downward, so it is subtracted from the buffer's height: at scale 2 and height
  // 1200, (100, 50) becomes (200, 1100).
  return {static_cast<float>(x) * scale.x, static_cast<float>(canvas.Pixels().y) - static_cast<float>(y) * scale.y};
}

EM_BOOL WebInput::OnTouch(int type, const EmscriptenTouchEvent* event, void* self) {
  auto& input = *static_cast<WebInput*>(self);
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& touch = event->touches[i];
    // The list also holds fingers this event is not about; without the check, lifting one finger
    // would release the others.
    if (!touch.isChanged) continue;
    const std::int64_t source = touch.identifier < 0 ? 0 : touch.identifier;
    const glm::vec2 position = input.ToPixels(touch.targetX, touch.targetY);
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        input.tracker.Press(source, position);
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        input.tracker.Move(source, position);
        break;
      // Both touchend and touchcancel land here, so a touch the browser cancels is reported as
      // Ended, not Canceled.
      default:
        input.tracker.Release(source, position);
        break;
    }
  }
  // Consumed: no scrolling or zooming of the page, and no mouse events copied from the touch.
  return EM_TRUE;
}

EM_BOOL WebInput::OnMouse(int type, const EmscriptenMouseEvent* event, void* self) {
  auto& input = *static_cast<WebInput*>(self);
  // Updated before the button is looked at, so the published mouse position follows hovering too.
  input.mouse = input.ToPixels(event->targetX, event->targetY);
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    // Move ignores a source without a contact, so hovering with no button down creates no touch.
    input.tracker.Move(kMouseSource, input.mouse);
    return EM_FALSE;
  }
  if (event->button != 0) return EM_FALSE;
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
    input.tracker.Press(kMouseSource, input.mouse);
  } else {
    input.tracker.Release(kMouseSource, input.mouse);
  }
  return EM_TRUE;
}

// Leaves the phases as they are; BeginFrame has to follow, or the next Publish would show the same
// Began or Ended again.
void WebInput::Publish() {
  tracker.Fill(published);
  engine::Input::CopyFrame(published, mouse);
}

}  // namespace platform
