#include "platform/X11WindowWatch.h"

#include <cstdio>
#include <string>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include "engine/core/Log.h"

namespace platform {
namespace {

// Called by Xlib for every failed request; it may not make requests itself. Errors are not
// fatal to the game: the request had no effect, and the watch's DestroyNotify ends the run when
// the window is gone.
int LogAndGoOn(Display* display, XErrorEvent* error) {
  char reason[160] = "";
  XGetErrorText(display, error->error_code, reason, sizeof reason);
  char resource[32];
  std::snprintf(resource, sizeof resource, "0x%lx", error->resourceid);
  engine::Log::Warning("X11: request " + std::to_string(error->request_code) + "." +
                       std::to_string(error->minor_code) + " on " + resource + " failed (" + reason +
                       "); the game goes on");
  return 0;
}

}  // namespace

struct X11WindowWatch::Connection {
  Display* display;
  Window window;
  XErrorHandler previous;
};

X11WindowWatch::X11WindowWatch() = default;

X11WindowWatch::~X11WindowWatch() { Stop(); }

void X11WindowWatch::Start(SDL_Window* window) {
  Stop();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  connection = std::make_unique<Connection>(
      Connection{info.info.x11.display, info.info.x11.window, XSetErrorHandler(LogAndGoOn)});
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool X11WindowWatch::IsDestroyed(const SDL_Event& event) const {
  if (!connection || event.type != SDL_SYSWMEVENT || !event.syswm.msg) return false;
  const SDL_SysWMmsg& message = *event.syswm.msg;
  if (message.subsystem != SDL_SYSWM_X11) return false;
  const XEvent& x = message.msg.x11.event;
  return x.type == DestroyNotify && x.xdestroywindow.window == connection->window;
}

void X11WindowWatch::Stop() {
  if (!connection) return;
  XSync(connection->display, False);
  XSetErrorHandler(connection->previous);
  SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
  connection.reset();
}

}  // namespace platform
