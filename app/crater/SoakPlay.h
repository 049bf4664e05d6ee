// Plays the loaded main scene at random for a stretch of game time, through the real screens as a
// player would: it taps weapon group tabs and weapon buttons, taps and holds on the planet, taps
// the speed buttons, switches planets, resets the planet and levels weapons up through the
// simulated rewarded advert. The random choices come from a seed, and time is simulated (the
// real-time clock follows the frames), so a run can be repeated and goes as fast as the machine
// renders. Along the way it checks that the pool's objects stay bounded and are all released
// once play stops, and that every reset brings the planet's sample memory back to the intact
// planet's level; it prints what memory the game holds once a minute of game time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/Input.h"

namespace engine {
class Application;
class Component;
}  // namespace engine

namespace platform {
class SdlPlatform;
}  // namespace platform

namespace crater {

class SoakPlay {
 public:
  struct Options {
    double gameSeconds = 1200.0;  // of play, before the wind-down
    std::uint32_t seed = 1;
    float frameSeconds = 0.1f;    // simulated time per frame: six display frames
  };

  SoakPlay(engine::Application& app, platform::SdlPlatform& platform, Options options);
  ~SoakPlay();
  SoakPlay(const SoakPlay&) = delete;
  SoakPlay& operator=(const SoakPlay&) = delete;

  // Plays on the main scene just loaded. 0 when every check held; 1 otherwise (each failure
  // has its own error line).
  int Run();

 private:
  enum class Action { Group, Weapon, Tap, Hold, Speed, Switch, Reset, LevelUp, Idle, Count };

  void Act(Action action);
  void PickGroup();
  void PickWeapon();
  void TapPlanet();
  void HoldPlanet();
  void ChangeSpeed();
  void SwitchPlanet();
  void ResetPlanet();
  void LevelUp();
  void WindDown();

  // A tap on the widget's middle once a touch there reaches it; false (nothing pressed) when it
  // stays hidden, off the screen or covered.
  bool Press(engine::Component* widget);
  bool Reachable(engine::Component* widget, glm::vec2& point);
  void PutFinger(glm::vec2 position, engine::TouchPhase phase);
  glm::vec2 PlanetPoint();
  bool WaitForPlanet(const char* after);
  void CheckVoxels(const char* after);
  void CheckPool();
  void Fail(const std::string& what);
  void Frame();
  void Run(double seconds);
  bool RunUntil(const std::function<bool()>& done, double seconds);
  glm::vec2 ScreenCentre() const;
  double Uniform(double low, double high);
  int Below(int count);

  engine::Application& app;
  platform::SdlPlatform& platform;
  Options options;
  std::mt19937 random;
  double clock = 0.0;                   // simulated seconds since the start
  double nextReport = 0.0;
  float discRadius = 0.0f;
  int actions[static_cast<int>(Action::Count)] = {};
  int missedPresses = 0;
  int voxelChecks = 0;
  int voxelChecksSkipped = 0;              // a strike landed before the check could look
  std::map<int, std::size_t> intactBytes;  // per planet id: its samples when intact
  int poolPeak = 0;
  std::vector<std::string> failures;
};

}  // namespace crater
