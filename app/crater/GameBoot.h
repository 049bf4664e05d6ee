// Starts the game the way the command line asks: windowed (recording its input, if asked),
// headless (no GL at all), headless with a screenshot of one frame, offscreen touring every
// weapon, or replaying a recorded session in a window or offscreen; runs it and returns the
// process exit code.
#pragma once

#include <string>
#include <vector>

namespace crater {

struct BootOptions {
  bool headless = false;
  int frames = -1;         // negative: until the window closes
  std::string dataDir;     // empty: the user's data directory
  std::string screenshot;  // non-empty: render offscreen and write this PNG at the last frame
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool gles = false;  // ask for GL ES 3.0 rather than desktop GL
  std::string ads = "grant";  // how simulated rewarded adverts end: grant, deny or never
  double adSeconds = 3.0;     // how long a simulated advert plays
  std::string openView;       // a screen to open one second before the last frame (screenshots)
  std::string weaponTour;     // non-empty: fire every weapon offscreen and write pictures here
  std::vector<int> tourWeapons;  // the weapons the tour fires; empty: all of them
  std::string record;            // non-empty: write the session's input to this file
  std::string replay;            // non-empty: play this recorded session back
  std::vector<std::string> screenshotsAt;  // "SECONDS:PATH": pictures written during a replay
  bool sizeGiven = false;  // --width or --height was given (a replay otherwise takes the recorded size)
  double soakSeconds = 0.0;      // positive: play at random offscreen for this much game time
  unsigned soakSeed = 1;         // the soak's random choices
  int tourVisits = 0;            // weapons the tour fires, round its list again as needed; 0: one lap
};

int RunGame(const BootOptions& options);

}  // namespace crater
