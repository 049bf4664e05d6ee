// The game's page: starts the game and hands its frames to the browser's animation frames.
// The game lives as long as the page; main returns at once and the browser keeps calling.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "crater-web/WebGame.h"

namespace {

struct Loop {
  crater::WebGame game;
  double last = 0.0;
};

void Frame(void* data) {
  auto& loop = *static_cast<Loop*>(data);
  const double now = emscripten_get_now();
  const double seconds = loop.last > 0.0 ? (now - loop.last) / 1000.0 : 1.0 / 60.0;
  loop.last = now;
  if (!loop.game.Frame(seconds)) emscripten_cancel_main_loop();
}

}  // namespace

int main() {
  auto* loop = new Loop();  // owned by the page from here on
  if (!loop->game.Start()) {
    EM_ASM({
      if (Module.onStartFailed) Module.onStartFailed();
    });
    return 1;
  }
  emscripten_set_main_loop_arg(Frame, loop, 0, 0);
  return 0;
}
