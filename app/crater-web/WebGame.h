// The game in a page: the application, the browser platform, the activity with its analytics
// in the page, and the main scene; one Frame per animation frame of the browser's. The page
// hears when the game can be played (Module.onInteractive): the start cover is gone.
#pragma once

#include <memory>

#include "engine/core/Application.h"
#include "platform/DesktopActivity.h"
#include "platform/web/WebPlatform.h"

namespace crater {

class WebGame {
 public:
  // Where progress lives in the page's file system (kept in browser storage between visits).
  static constexpr const char* kDataDir = "/data";
  // Seconds a simulated rewarded advert plays, as on the desktop.
  static constexpr double kAdSeconds = 3.0;

  WebGame();
  ~WebGame();
  WebGame(const WebGame&) = delete;
  WebGame& operator=(const WebGame&) = delete;

  // False (logged) when the page gives no WebGL2 or the scene does not load.
  bool Start();
  // One frame of `seconds`; false once the game has quit.
  bool Frame(double seconds);

 private:
  // Tells the page once the scene's start cover (shown while the first planet is made) is gone.
  void WatchStartCover();

  engine::Application app;
  std::unique_ptr<platform::WebPlatform> platform;
  std::unique_ptr<platform::DesktopActivity> activity;
  bool coverSeen = false;
  bool interactive = false;
};

}  // namespace crater
