// The heaviest battle, headless, on the shipped main scene and planet: four fighters firing their
// bullets, two piercing missiles tunnelling and a held beam dragged to and fro over the planet,
// each weapon launched again as soon as it is back in the pool, while the voxel workers rebuild.
// Frames are paced at 60 a second of real time, as a device would show them.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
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

namespace voxel {
class VoxelVolume;
}  // namespace voxel

namespace bench {

class BattleScenario {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  // The planet's volume gets `workerCount` workers; everything else is as shipped.
  explicit BattleScenario(int workerCount);
  ~BattleScenario();
  BattleScenario(const BattleScenario&) = delete;
  BattleScenario& operator=(const BattleScenario&) = delete;

  // Loads the scene and waits for the planet; then selects the beam and puts the finger down.
  // An empty result on success, otherwise what went wrong.
  std::string Start();
  // One frame: relaunches whatever weapon has finished, moves the finger, steps the game.
  // Returns the main-thread milliseconds of the frame; waits for the frame's end afterwards.
  double Frame();
  // What the battle did so far, to show the scenario is the one meant.
  int Launches() const { return launches; }
  int BeamFramesLost() const { return beamFramesLost; }
  int VolumeWorkers() const;
  // Chunk meshing jobs the planet's volume has handed to its workers.
  std::uint64_t VolumeJobs() const;
  // The most fighter bullets in flight at once.
  int PeakBullets() const { return peakBullets; }

 private:
  static constexpr int kFighters = 4;
  static constexpr int kMissiles = 2;

  void PrepareRoots(int workerCount);
  bool StepUntil(bool (BattleScenario::*done)() const, int maxFrames);
  bool PlanetLoaded() const;
  void Relaunch();
  template <std::size_t N>
  void RelaunchSlots(std::array<engine::Ref<WeaponEntity>, N>& slots, int weaponId);
  WeaponEntity* Launch(int weaponId);
  glm::vec2 BeamFinger() const;
  void PutFinger(engine::TouchPhase phase);

  std::filesystem::path scratch;
  engine::Log::Sink previousSink;
  std::vector<std::filesystem::path> previousRoots;
  std::unique_ptr<engine::Application> app;
  std::unique_ptr<engine::Activity> activity;
  std::array<engine::Ref<WeaponEntity>, kFighters> fighters;
  std::array<engine::Ref<WeaponEntity>, kMissiles> missiles;
  std::mt19937 random{7};
  float discRadius = 0.0f;  // pixels
  glm::vec2 lastFinger{0.0f};
  int frame = 0;
  int launches = 0;
  int beamFramesLost = 0;
  int peakBullets = 0;
  engine::FramePacer pacer{kFrame};
};

}  // namespace bench
