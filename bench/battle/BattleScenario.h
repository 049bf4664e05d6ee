// The heaviest battle on the shipped main scene and planet: four fighters firing their bullets,
// two piercing missiles tunnelling and a held beam dragged to and fro over the planet, each
// weapon launched again as soon as it is back in the pool, while the voxel workers rebuild.
// Headless (nothing drawn), or drawn offscreen by the engine's renderer as the game draws it.
// Frames are paced at 60 a second of real time, as a device would show them.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/FramePacer.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "weapons/WeaponEntity.h"

namespace engine {
class Application;
class Activity;
}  // namespace engine

namespace platform {
class SdlPlatform;
}  // namespace platform

namespace voxel {
class VoxelVolume;
}  // namespace voxel

namespace bench {

class BattleScenario {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  struct Options {
    int workerCount = 1;           // the planet volume's workers; everything else is as shipped
    bool render = false;           // draw every frame offscreen (and finish it) as the game does
    int width = 1920;              // the screen, in pixels
    int height = 1080;
    bool reduceRenderMesh = true;  // the planet is drawn with its reduced mesh, as shipped
    bool beamOnly = false;         // only the held beam: no fighters or missiles are launched
  };

  explicit BattleScenario(const Options& options);
  ~BattleScenario();
  BattleScenario(const BattleScenario&) = delete;
  BattleScenario& operator=(const BattleScenario&) = delete;

  // Loads the scene and waits for the intact planet. An empty result on success, otherwise what
  // went wrong.
  std::string Load();
  // Loads (unless already loaded), then selects the beam and puts the finger down.
  std::string Start();
  // One frame: relaunches whatever weapon has finished, moves the finger, steps the game.
  // Returns the main-thread milliseconds of the frame (drawing and finishing it included when
  // rendered); waits for the frame's end afterwards.
  double Frame();
  // One frame of the game as it stands, with no weapon launched and the finger left as it is;
  // timed and counted as Frame() is.
  double QuietFrame();
  // What the battle did so far, to show the scenario is the one meant.
  int Launches() const { return launches; }
  int BeamFramesLost() const { return beamFramesLost; }
  int VolumeWorkers() const;
  // Chunk meshing jobs the planet's volume has handed to its workers.
  std::uint64_t VolumeJobs() const;
  // The most fighter bullets in flight at once.
  int PeakBullets() const { return peakBullets; }
  // The offscreen platform drawing the frames, or null when headless.
  platform::SdlPlatform* Platform() const { return sdl.get(); }

 private:
  static constexpr int kFighters = 4;
  static constexpr int kMissiles = 2;

  void PrepareRoots();
  bool StepUntil(bool (BattleScenario::*done)() const, int maxFrames);
  bool PlanetLoaded() const;
  void Relaunch();
  template <std::size_t N>
  void RelaunchSlots(std::array<engine::Ref<WeaponEntity>, N>& slots, int weaponId);
  WeaponEntity* Launch(int weaponId);
  glm::vec2 BeamFinger() const;
  void PutFinger(engine::TouchPhase phase);

  Options options;
  glm::vec2 screenCentre{0.0f};
  std::filesystem::path scratch;
  engine::Log::Sink previousSink;
  std::vector<std::filesystem::path> previousRoots;
  std::unique_ptr<engine::Application> app;
  std::unique_ptr<platform::SdlPlatform> sdl;
  std::unique_ptr<engine::Activity> activity;
  std::optional<engine::Touch> finger;  // once put down, published at every frame's input stage
  std::array<engine::Ref<WeaponEntity>, kFighters> fighters;
  std::array<engine::Ref<WeaponEntity>, kMissiles> missiles;
  std::mt19937 random{7};
  float discRadius = 0.0f;  // pixels
  glm::vec2 lastFinger{0.0f};
  bool loaded = false;
  int frame = 0;
  int launches = 0;
  int beamFramesLost = 0;
  int peakBullets = 0;
  engine::FramePacer pacer{kFrame};
};

}  // namespace bench
