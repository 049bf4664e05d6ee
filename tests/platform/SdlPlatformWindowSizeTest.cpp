// The screen size follows the window the X server really has. Without a window manager a
// fullscreen request changes nothing on the server, while SDL reports the display's size; the
// game must keep laying out for the window it draws into. Runs SDL's X11 driver on a private
// virtual X server with no window manager.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Screen.h"
#include "platform/SdlPlatform.h"

namespace platform {
namespace {

// An Xvfb on a display of its own choosing, stopped on destruction.
class VirtualXServer {
 public:
  // The display name (":5") once the server accepts clients; nullopt when it could not start.
  std::optional<std::string> Start(const std::string& screen) {
    int ready[2];
    if (pipe(ready) != 0) return std::nullopt;
    pid = fork();
    if (pid == 0) {
      close(ready[0]);
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
      const std::string fd = std::to_string(ready[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ready[1]);
    // The server writes its display number once it is ready; the pipe closes if it dies first.
    std::string number;
    char c = 0;
    while (pid > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (number.empty()) return std::nullopt;
    return ":" + number;
  }
  ~VirtualXServer() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }

 private:
  pid_t pid = -1;
};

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
