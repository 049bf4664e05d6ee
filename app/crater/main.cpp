// The game: `crater` opens the window; `crater --headless --frames N` runs N frames offscreen and quits.
#include <CLI/CLI.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
  CLI::App cli{"Crater: destroy the planet."};
  bool headless = false;
  int frames = -1;
  std::string dataDir;
  cli.add_flag("--headless", headless, "Run without a window");
  cli.add_option("--frames", frames, "Quit after this many frames");
  cli.add_option("--data-dir", dataDir, "Where progress and analytics are kept");
  CLI11_PARSE(cli, argc, argv);

  engine::Application::Options options;
  options.headless = headless;
  options.dataDir = dataDir;
  engine::Application app(options);
  app.Run(frames);
  return 0;
}
