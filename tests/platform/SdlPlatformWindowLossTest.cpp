// A window the X server destroys on someone else's word (`xdotool windowclose`, a window manager
// killing it) ends the run as a close does: the application is asked to quit, and neither the
// swaps into the vanished window nor the teardown end the process through Xlib's error handler.
// Runs SDL's X11 driver on a private virtual X server, destroying the window from a second client.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include "VirtualXServer.h"
#include "engine/TempDir.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "platform/SdlPlatform.h"

namespace platform {
namespace {

class SdlPlatformWindowLoss : public ::testing::Test {
 protected:
  void SetUp() override {
    display = server.Start("640x480x24");
    ASSERT_TRUE(display.has_value()) << "Xvfb could not start";
    setenv("DISPLAY", display->c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
  }

  std::unique_ptr<SdlPlatform> Open() const {
    SdlPlatform::Options options;
    options.width = 320;
    options.height = 180;
    options.audio = false;
    options.vsync = false;
    return SdlPlatform::Create(options);
  }

  std::unique_ptr<engine::Application> NewApplication() const {
    engine::Application::Options options;
    options.dataDir = data.path;
    return std::make_unique<engine::Application>(options);
  }

  // Destroys the X window of the current GL context from a client of its own, as xdotool does.
  void DestroyWindowFromOutside() const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWindowWMInfo(SDL_GL_GetCurrentWindow(), &info), SDL_TRUE) << SDL_GetError();
    Display* other = XOpenDisplay(display->c_str());
    ASSERT_NE(other, nullptr);
    XDestroyWindow(other, info.info.x11.window);
    XSync(other, False);
    XCloseDisplay(other);
  }

  VirtualXServer server;
  std::optional<std::string> display;
  engine::TempDir data;
};

// The destruction seen between frames, and one that falls inside a frame so that its swap goes to
// the vanished window before the server's word of it is read. The same process does both, so
// the first teardown must leave SDL and Xlib able to run the second.
TEST_F(SdlPlatformWindowLoss, EndsTheRunAsACloseDoesAndTearsDownCleanly) {
  struct Case {
    const char* name;
    bool duringAFrame;
  };
  for (const Case& c : {Case{"between frames", false}, Case{"inside a frame, before its swap", true}}) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<SdlPlatform> platform = Open();
    ASSERT_NE(platform, nullptr);
    std::unique_ptr<engine::Application> app = NewApplication();
    platform->Attach(*app);
    app->Step(1.0f / 60.0f);
    app->Step(1.0f / 60.0f);
    ASSERT_FALSE(app->QuitRequested());
    bool destroyed = false;
    if (c.duringAFrame) {
      app->AddHook(engine::FrameStage::Completions, [&] {
        if (!destroyed) DestroyWindowFromOutside();
        destroyed = true;
      });
    } else {
      DestroyWindowFromOutside();
    }
    engine::LogCapture log;
    for (int frame = 0; frame < 30 && !app->QuitRequested(); ++frame) app->Step(1.0f / 60.0f);
    EXPECT_TRUE(app->QuitRequested());
    EXPECT_TRUE(platform->WindowLost());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "The window was destroyed from outside the game"), 1);
    app->Quit();
    platform->Detach();
    platform.reset();
    app.reset();
  }

  // Afterwards a new window draws and closes with no X error.
  engine::LogCapture log;
  std::unique_ptr<SdlPlatform> platform = Open();
  ASSERT_NE(platform, nullptr);
  std::unique_ptr<engine::Application> app = NewApplication();
  platform->Attach(*app);
  for (int frame = 0; frame < 3; ++frame) app->Step(1.0f / 60.0f);
  EXPECT_FALSE(app->QuitRequested());
  EXPECT_FALSE(platform->WindowLost());
  platform->Detach();
  platform.reset();
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "X11:"), 0);
}

}  // namespace
}  // namespace platform
