// The page's life as the application's: hidden (another tab, the phone's home screen, a locked
// screen) is a pause and shown again a resume; `pagehide` (the tab closed, a reload, leaving
// the page) is the quit, the last moment a page can be sure to run code.
#pragma once

#include <functional>

#include <emscripten/html5.h>

namespace platform {

class WebPageLifecycle {
 public:
  // `onPause(true)` when the page is hidden, `onPause(false)` when shown again.
  WebPageLifecycle(std::function<void(bool)> onPause, std::function<void()> onQuit);
  ~WebPageLifecycle();
  WebPageLifecycle(const WebPageLifecycle&) = delete;
  WebPageLifecycle& operator=(const WebPageLifecycle&) = delete;

  // Called by the page's pagehide listener.
  void PageHidden() { onQuit(); }

 private:
  static EM_BOOL OnVisibility(int type, const EmscriptenVisibilityChangeEvent* event, void* self);

  std::function<void(bool)> onPause;
  std::function<void()> onQuit;
};

}  // namespace platform
