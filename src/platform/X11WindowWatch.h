// Keeps a window that the X server destroys on someone else's word (a window manager, `xdotool
// windowclose`) from ending the process. Xlib's own error handler exits at the first failed
// request, and after such a destruction every swap is one; while a watch runs, X errors are
// logged and the run goes on. SDL reports no event for the destruction, so the watch takes X's
// own DestroyNotify from SDL's system events and says when it names the watched window.
#pragma once

#include <memory>

struct SDL_Window;
union SDL_Event;

namespace platform {

class X11WindowWatch {
 public:
  X11WindowWatch();
  ~X11WindowWatch();
  X11WindowWatch(const X11WindowWatch&) = delete;
  X11WindowWatch& operator=(const X11WindowWatch&) = delete;

  // Watches `window` when SDL shows it through X11; on other drivers nothing is watched.
  void Start(SDL_Window* window);
  bool Watching() const { return connection != nullptr; }
  // Whether the event is the X server's word that the watched window is destroyed.
  bool IsDestroyed(const SDL_Event& event) const;
  // Waits for the server's answers to every request sent so far, so that the errors of the last
  // requests on a destroyed window are still logged rather than fatal, then puts Xlib's previous
  // error handler back. Call once SDL has destroyed the window; stopping twice does nothing.
  void Stop();

 private:
  struct Connection;
  std::unique_ptr<Connection> connection;
};

}  // namespace platform
