/*
 * Connects two page events to the callbacks given at construction: visibilitychange calls onPause
 * and pagehide calls onQuit. Both registrations hold the object's address, so the destructor
 * removes them.
 */
#include "platform/web/WebPageLifecycle.h"

#include <emscripten.h>

extern "C" {
// The page's pagehide listener calls in here with the lifecycle it was added for.
EMSCRIPTEN_KEEPALIVE void crater_web_page_hidden(platform::WebPageLifecycle* lifecycle) { lifecycle->PageHidden(); }
}

namespace platform {

WebPageLifecycle::WebPageLifecycle(std::function<void(bool)> pause, std::function<void()> quit)
    : onPause(std::move(pause)), onQuit(std::move(quit)) {
  emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
  // The listener is kept on Module because removeEventListener needs the same function object.
  // There is one such slot, so an old lifecycle must be destroyed before the next is created.
  EM_ASM(
      {
        Module.craterPageHide = function() { _crater_web_page_hidden($0); };
        window.addEventListener("pagehide", Module.craterPageHide);
      },
      this);
}

WebPageLifecycle::~WebPageLifecycle() {
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
  EM_ASM({
    window.removeEventListener("pagehide", Module.craterPageHide);
    delete Module.craterPageHide;
  });
}

EM_BOOL WebPageLifecycle::OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* self) {
  static_cast<WebPageLifecycle*>(self)->onPause(event->hidden != 0);
  return EM_FALSE;
}

}  // namespace platform
