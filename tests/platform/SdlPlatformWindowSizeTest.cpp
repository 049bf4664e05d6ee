// The screen size follows the window the X server really has. Without a window manager a
// fullscreen request changes nothing on the server, while SDL reports the display's size; the
// game must keep laying out for the window it draws into. Runs SDL's X11 driver on a private
// virtual X server with no window manager.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "VirtualXServer.h"
#include "engine/core/Screen.h"
#include "platform/SdlPlatform.h"

namespace platform {
namespace {

TEST(SdlPlatformWindowSize, AFullscreenNoWindowManagerGrantsKeepsTheWindowsOwnSize) {
  VirtualXServer server;
  const std::optional<std::string> display = server.Start("1600x900x24");
  ASSERT_TRUE(display.has_value()) << "Xvfb could not start";
  setenv("DISPLAY", display->c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  SdlPlatform::Options options;
  options.width = 640;
  options.height = 360;
  options.audio = false;
  options.vsync = false;
  std::unique_ptr<SdlPlatform> platform = SdlPlatform::Create(options);
  ASSERT_NE(platform, nullptr);
  platform->PollEvents();
  EXPECT_EQ(engine::Screen::Width(), 640);
  EXPECT_EQ(engine::Screen::Height(), 360);
  for (const bool fullscreen : {true, false}) {
    SCOPED_TRACE(fullscreen ? "into fullscreen" : "out of fullscreen");
    platform->ToggleFullscreen();
    for (int frame = 0; frame < 3; ++frame) platform->PollEvents();
    EXPECT_EQ(platform->IsFullscreen(), fullscreen);
    EXPECT_EQ(engine::Screen::Width(), 640);
    EXPECT_EQ(engine::Screen::Height(), 360);
  }
}

}  // namespace
}  // namespace platform
