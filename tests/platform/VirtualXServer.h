// A private virtual X server for tests that need SDL's X11 driver: no window manager, a display
// number of the server's own choosing.
#pragma once

#include <csignal>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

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
      // -noreset: the server would start over when its last client leaves, refusing the next
      // window a test opens while it does.
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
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

}  // namespace platform
