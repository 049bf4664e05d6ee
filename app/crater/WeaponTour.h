// Fires every weapon the player can pick at the planet of the loaded main scene, one after the
// other, with a finger on the planet as a player would, and writes a picture of each weapon in
// flight and one of the hole it left. The planet is reset between weapons, so every picture and
// every count shows one weapon's work.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/FramePacer.h"
#include "engine/input/Input.h"
#include "game/WeaponData.h"

namespace engine {
class Application;
}  // namespace engine

namespace platform {
class SdlPlatform;
}  // namespace platform

namespace voxel {
class VoxelVolume;
}  // namespace voxel

class WeaponEntity;

namespace crater {

class WeaponTour {
 public:
  struct Options {
    std::filesystem::path dir;   // where the pictures go
    std::vector<int> weaponIds;  // empty: every weapon of the tables, in id order
    int visits = 0;              // weapons fired, going round the list again as needed; 0: one lap
  };

  WeaponTour(engine::Application& app, platform::SdlPlatform& platform, Options options);
  ~WeaponTour();
  WeaponTour(const WeaponTour&) = delete;
  WeaponTour& operator=(const WeaponTour&) = delete;

  // Runs the tour on the main scene just loaded. 0 when every weapon made a hole and both its
  // pictures were written; 1 otherwise (each failure has its own error line).
  int Run();

 private:
  struct Attack {
    bool launched = false;
    bool finished = false;     // the weapon and its effects were gone before the time limit
    bool flightShot = false;   // the flight picture was written
    int framesOut = 0;         // from the first touch to the end of the attack
  };

  std::vector<std::shared_ptr<WeaponData>> Weapons() const;
  bool Visit(const WeaponData& weapon);
  Attack Fire(bool press, const std::filesystem::path& flightFile);
  bool FlightShotDue(const std::vector<WeaponEntity*>& flying, int framesSinceLaunch, int latest) const;
  bool Capture(const std::filesystem::path& file);
  void PutFinger(int frame, int liftFrame, bool press);
  bool WaitForPlanet();
  bool ResetPlanet();
  void WaitForCooldown(float seconds);
  glm::vec2 ScreenCentre() const;
  void Frame();
  template <class Done>
  bool StepUntil(Done done, int maxFrames);

  engine::Application& app;
  platform::SdlPlatform& platform;
  Options options;
  std::uint64_t inputHook = 0;
  std::optional<engine::Touch> finger;  // this frame's touch, if any
  glm::vec2 lastFinger{0.0f};
  glm::vec3 tapPoint{0.0f};
  float flightDistance = 0.0f;  // from the spawn point to the tap point
  float discRadius = 0.0f;      // pixels
  double lastTapRealtime = -1e9;
  engine::FramePacer pacer{1.0f / 60.0f};  // simulated and real time per frame alike
};

}  // namespace crater
