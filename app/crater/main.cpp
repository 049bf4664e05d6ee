// The game: `crater` opens the window; `crater --headless --frames N` runs N frames without GL
// and quits; `crater --screenshot out.png --frames N` renders offscreen and writes frame N;
// `crater --weapon-tour DIR` fires every weapon offscreen and writes pictures of each to DIR;
// `crater --record FILE` keeps the session's input in FILE, `crater --replay FILE` plays it back;
// `crater --soak SECONDS --data-dir DIR` plays at random offscreen and checks what memory it holds.
#include <CLI/CLI.hpp>

#include "crater/GameBoot.h"

int main(int argc, char** argv) {
  CLI::App cli{"Crater: destroy the planet."};
  crater::BootOptions options;
  cli.add_flag("--headless", options.headless, "Run without a window");
  cli.add_option("--frames", options.frames, "Quit after this many frames");
  cli.add_option("--data-dir", options.dataDir, "Where progress and analytics are kept");
  cli.add_option("--screenshot", options.screenshot, "Render offscreen and write the last frame to this PNG");
  CLI::Option* width = cli.add_option("--width", options.width, "Window or screenshot width in pixels");
  CLI::Option* height = cli.add_option("--height", options.height, "Window or screenshot height in pixels");
  cli.add_flag("--fullscreen", options.fullscreen, "Start in fullscreen");
  cli.add_flag("--gles", options.gles, "Use OpenGL ES 3.0 (as phones do) instead of desktop OpenGL");
  cli.add_option("--ads", options.ads, "How simulated rewarded adverts end")
      ->check(CLI::IsMember({"grant", "deny", "never"}));
  cli.add_option("--ad-seconds", options.adSeconds, "How long a simulated rewarded advert plays")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--open-view", options.openView, "Open this screen (e.g. UIHeavenlyBodyView) a second before the last frame");
  cli.add_option("--weapon-tour", options.weaponTour,
                 "Fire every weapon at the planet offscreen and write pictures of its flight and its hole here");
  cli.add_option("--tour-weapons", options.tourWeapons, "The weapon ids the tour fires (default: all)")
      ->delimiter(',');
  cli.add_option("--record", options.record, "Write the session's input to this file (JSON lines)");
  cli.add_option("--replay", options.replay, "Play back a recorded session (with --headless: offscreen)");
  cli.add_option("--screenshot-at", options.screenshotsAt,
                 "SECONDS:PATH: during a replay, write the frame at SECONDS of replay time to PATH (repeatable)");
  cli.add_option("--tour-visits", options.tourVisits,
                 "Weapons the tour fires, going round its list again as needed; memory is logged after each")
      ->check(CLI::Range(1, 10000));
  cli.add_option("--soak", options.soakSeconds,
                 "Play at random offscreen for this many seconds of game time, checking pools and planet memory")
      ->check(CLI::Range(1.0, 86400.0));
  cli.add_option("--soak-seed", options.soakSeed, "The seed of the soak's random play");
  CLI11_PARSE(cli, argc, argv);
  options.sizeGiven = width->count() > 0 || height->count() > 0;
  return crater::RunGame(options);
}
