#include "crater/WeaponTour.h"

#include "crater/MemoryReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "game/BattleManager.h"
#include "game/BattleProbe.h"
#include "game/GameManager.h"
#include "game/HeavenlyBodyEntity.h"
#include "platform/SdlPlatform.h"
#include "util/PoolManager.h"
#include "voxel/VoxelVolume.h"
#include "weapons/WeaponEntity.h"

namespace crater {
namespace {

// Simulated time per frame stays a sixtieth of a second, so weapons behave as in play.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLoadFrames = 60 * 60;     // a minute for the planet to load or reset
constexpr int kHoldFrames = 120;         // a press weapon is held for two seconds
constexpr int kLaunchFrames = 60;        // a weapon must show within a second of the touch
constexpr int kFlightShotFrames = 3;     // the flight picture is taken no earlier than this after the launch
constexpr int kTapShotLatest = 180;      // and no later than this for a slow crawler...
constexpr int kPressShotLatest = 60;     // ...or while a press weapon is still held
constexpr int kSettleFrames = 120;       // strike effects last a second and a half
constexpr int kMissionFrames = 60 * 60;  // the longest an attack may last
constexpr float kDragReach = 0.1f;       // of the disc's radius: a press finger sways this far

BattleManager* Battle() { return GameManager::Instance ? GameManager::Instance->BattleManager() : nullptr; }

long SolidSamples(const voxel::ChunkSamples& chunk) {
  if (chunk.IsUniform()) return voxel::IsSolid(chunk.UniformValue()) ? voxel::ChunkSamples::kCount : 0;
  return std::count_if(chunk.Data(), chunk.Data() + voxel::ChunkSamples::kCount, voxel::IsSolid);
}

// Solid samples the intact planet has and the live one lacks; only written chunks can differ.
long RemovedSamples(const voxel::Volume& samples) {
  long removed = 0;
  for (int i = 0; i < samples.Grid().ChunkCount(); ++i) {
    if (samples.IsModified(i)) removed += SolidSamples(samples.PristineChunk(i)) - SolidSamples(samples.Chunk(i));
  }
  return removed;
}

// Weapons and bullets out of the pool that still act for their spawn.
std::vector<WeaponEntity*> WeaponsInFlight() {
  std::vector<WeaponEntity*> flying = PoolManager::Instance().PoolManagerRoot()->GetComponentsInChildren<WeaponEntity>();
  std::erase_if(flying, [](const WeaponEntity* weapon) { return !weapon->WeaponData(); });
  return flying;
}

std::string Seconds(int frames) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(frames) * kFrame);
  return text;
}

}  // namespace

WeaponTour::WeaponTour(engine::Application& application, platform::SdlPlatform& sdl, Options tourOptions)
    : app(application), platform(sdl), options(std::move(tourOptions)) {
  // After the platform has published the (empty) offscreen input, so the tour's finger wins.
  inputHook = app.AddHook(engine::FrameStage::Input, [this] {
    if (finger) engine::Input::SetFrame({*finger}, finger->position);
  });
}

WeaponTour::~WeaponTour() { app.RemoveHook(inputHook); }

int WeaponTour::Run() {
  std::error_code error;
  std::filesystem::create_directories(options.dir, error);
  if (error) {
    engine::Log::Error("Weapon tour: cannot make " + options.dir.string() + ": " + error.message());
    return 1;
  }
  if (!WaitForPlanet()) return 1;
  const std::vector<std::shared_ptr<WeaponData>> weapons = Weapons();
  // Each visit logs what memory the game holds then, so a long tour shows what grows.
  const int lap = static_cast<int>(weapons.size());
  const int visits = options.visits > 0 ? options.visits : lap;
  int holes = 0;
  for (int visit = 0; visit < visits && lap > 0; ++visit) {
    const std::shared_ptr<WeaponData>& weapon = weapons[static_cast<std::size_t>(visit % lap)];
    if (weapon && Visit(*weapon)) ++holes;
    engine::Log::Info("Weapon tour: memory after visit " + std::to_string(visit + 1) + " (lap " +
                      std::to_string(visit / lap + 1) + "): " + MemoryReport::Take(&platform.GetRenderer()).Describe());
  }
  // An asked weapon the tables lack counts as one that made no hole.
  const int missing = static_cast<int>(options.weaponIds.empty() ? 0 : options.weaponIds.size() - weapons.size());
  const int expected = visits + missing;
  engine::Log::Info("Weapon tour: " + std::to_string(holes) + " of " + std::to_string(expected) +
                    " weapons made a hole; pictures in " + options.dir.string());
  return holes == expected ? 0 : 1;
}

// The weapons asked for, in the order asked; an id the tables lack is logged and skipped.
std::vector<std::shared_ptr<WeaponData>> WeaponTour::Weapons() const {
  const PlayerData* progress = GameManager::Instance->PlayerData();
  std::vector<std::shared_ptr<WeaponData>> weapons;
  if (options.weaponIds.empty()) {
    weapons = progress->GetAllWeaponData();
    std::erase_if(weapons, [](const auto& weapon) { return !weapon || !weapon->WeaponDataTemp(); });
    std::sort(weapons.begin(), weapons.end(), [](const auto& a, const auto& b) { return a->Id() < b->Id(); });
    return weapons;
  }
  for (const int id : options.weaponIds) {
    std::shared_ptr<WeaponData> weapon = progress->GetWeaponData(id);
    if (weapon && weapon->WeaponDataTemp()) {
      weapons.push_back(std::move(weapon));
    } else {
      engine::Log::Error("Weapon tour: there is no weapon " + std::to_string(id));
    }
  }
  return weapons;
}

bool WeaponTour::Visit(const WeaponData& weapon) {
  const WeaponDataItem& item = *weapon.WeaponDataTemp();
  const std::string id = std::to_string(item.DataTemp()->ID);
  const std::string label = "Weapon tour: " + id + " " + item.DataTemp()->Name;
  if (!ResetPlanet()) {
    engine::Log::Error(label + " could not be fired: the planet did not reset");
    return false;
  }
  if (!item.IsPress()) WaitForCooldown(item.DataTemp()->AttackInsert);
  engine::RaycastHit hit;
  if (!BattleProbe::CastFromScreen(ScreenCentre(), hit)) {
    engine::Log::Error(label + " could not be fired: no planet under the touch");
    return false;
  }
  BattleManager* battle = Battle();
  const engine::Transform* spawn = battle->GenerateWeaponRoot();
  if (!spawn) {
    engine::Log::Error(label + " could not be fired: there is no weapon spawn point");
    return false;
  }
  tapPoint = hit.point;
  flightDistance = glm::distance(spawn->Position(), tapPoint);
  if (battle->SelectWeaponId() != item.DataTemp()->ID) battle->SelectWeapon(item.DataTemp()->ID);

  const std::string flightName = "weapon_" + id + "_flight.png";
  const std::string afterName = "weapon_" + id + "_after.png";
  const Attack attack = Fire(item.IsPress(), options.dir / flightName);
  if (!attack.launched) {
    engine::Log::Error(label + " could not be fired: no weapon left the spawn point");
    return false;
  }
  if (!attack.finished) engine::Log::Warning(label + " was still out after " + Seconds(attack.framesOut));
  const bool afterShot = Capture(options.dir / afterName);
  const long removed = BattleProbe::PlanetVolume() ? RemovedSamples(BattleProbe::PlanetVolume()->Volume().Samples()) : 0;
  const std::string result = label + (removed > 0 ? ": a hole of " + std::to_string(removed) + " voxels" : " made no hole") +
                             " in " + Seconds(attack.framesOut) + "; " + (attack.flightShot ? flightName : "no flight picture") +
                             ", " + (afterShot ? afterName : "no after picture");
  const bool ok = removed > 0 && attack.flightShot && afterShot;
  if (ok) {
    engine::Log::Info(result);
  } else {
    engine::Log::Error(result);
  }
  return ok;
}

// Touches the planet (a tap, or two seconds held and swayed for a press weapon), writes the
// flight picture on the way, and follows the attack until its weapons and effects are gone and
// the surface is rebuilt.
WeaponTour::Attack WeaponTour::Fire(bool press, const std::filesystem::path& flightFile) {
  Attack attack;
  const int liftFrame = press ? kHoldFrames : 1;
  int launchFrame = -1;
  int quietFrames = 0;
  bool flightShotAsked = false;
  for (int frame = 0; frame <= liftFrame + kMissionFrames; ++frame) {
    PutFinger(frame, liftFrame, press);
    Frame();
    attack.framesOut = frame + 1;
    if (flightShotAsked && !attack.flightShot) attack.flightShot = platform.ScreenshotWritten();
    const std::vector<WeaponEntity*> flying = WeaponsInFlight();
    if (launchFrame < 0 && !flying.empty()) launchFrame = frame;
    if (launchFrame < 0) {
      if (frame >= liftFrame + kLaunchFrames) return attack;
      continue;
    }
    attack.launched = true;
    if (!flightShotAsked && FlightShotDue(flying, frame - launchFrame, press ? kPressShotLatest : kTapShotLatest)) {
      platform.CaptureNextFrame(flightFile);
      flightShotAsked = true;
    }
    quietFrames = flying.empty() ? quietFrames + 1 : 0;
    voxel::VoxelVolume* volume = BattleProbe::PlanetVolume();
    if (frame > liftFrame && flightShotAsked && quietFrames >= kSettleFrames && volume && !volume->Volume().IsBusy()) {
      attack.finished = true;
      return attack;
    }
  }
  return attack;
}

// Once a weapon is half way to the tap point, or at the latest frame given (beams do not travel;
// their line is drawn from the spawn point).
bool WeaponTour::FlightShotDue(const std::vector<WeaponEntity*>& flying, int framesSinceLaunch, int latest) const {
  if (framesSinceLaunch < kFlightShotFrames) return false;
  if (framesSinceLaunch >= latest || flying.empty()) return true;
  return std::any_of(flying.begin(), flying.end(), [this](const WeaponEntity* weapon) {
    return glm::distance(weapon->transform->Position(), tapPoint) <= 0.5f * flightDistance;
  });
}

bool WeaponTour::Capture(const std::filesystem::path& file) {
  platform.CaptureNextFrame(file);
  Frame();
  return platform.ScreenshotWritten();
}

void WeaponTour::PutFinger(int frame, int liftFrame, bool press) {
  if (frame > liftFrame) return;
  constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
  const float sway = press ? kDragReach * discRadius * std::sin(kTau * static_cast<float>(frame) / kHoldFrames) : 0.0f;
  engine::Touch touch;
  touch.position = ScreenCentre() + glm::vec2(sway, 0.0f);
  touch.phase = frame == 0 ? engine::TouchPhase::Began
                           : (frame == liftFrame ? engine::TouchPhase::Ended : engine::TouchPhase::Moved);
  touch.deltaPosition = frame == 0 ? glm::vec2(0.0f) : touch.position - lastFinger;
  lastFinger = touch.position;
  finger = touch;
  if (frame == liftFrame) lastTapRealtime = engine::Time::RealtimeSinceStartup();
}

bool WeaponTour::WaitForPlanet() {
  if (!StepUntil([this] { return BattleProbe::PlanetLoaded(ScreenCentre()); }, kLoadFrames)) {
    engine::Log::Error("Weapon tour: the planet did not load within a minute");
    return false;
  }
  discRadius = BattleProbe::DiscRadius(ScreenCentre(), 0.5f * static_cast<float>(engine::Screen::Width()));
  return true;
}

// Regenerates the intact planet when an earlier weapon left a hole.
bool WeaponTour::ResetPlanet() {
  HeavenlyBodyEntity* planet = Battle() ? Battle()->HeavenlyBodyEntity() : nullptr;
  voxel::VoxelVolume* volume = BattleProbe::PlanetVolume();
  if (!planet || !volume) return false;
  if (volume->Volume().Samples().ModifiedChunkCount() == 0) return true;
  // Shared, so a reset that never completes leaves the callback nothing dangling to write to.
  auto reset = std::make_shared<bool>(false);
  planet->OnReset([reset] { *reset = true; }, false);
  return StepUntil([&] { return *reset && !volume->Volume().IsBusy(); }, kLoadFrames);
}

// The battle controller refuses a tap within the weapon's cooldown of the last one, in real time.
void WeaponTour::WaitForCooldown(float seconds) {
  StepUntil([&] { return engine::Time::RealtimeSinceStartup() - lastTapRealtime >= seconds; }, kLoadFrames);
}

glm::vec2 WeaponTour::ScreenCentre() const {
  return glm::vec2(static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())) * 0.5f;
}

// One frame of a sixtieth of a second, held to that length in real time as the offscreen game's
// frames are, so the planet's workers and the real-time tap cooldown keep the pace of play.
void WeaponTour::Frame() {
  app.Step(kFrame);
  finger.reset();
  pacer.Wait();
}

template <class Done>
bool WeaponTour::StepUntil(Done done, int maxFrames) {
  for (int i = 0; i < maxFrames && !done(); ++i) Frame();
  return done();
}

}  // namespace crater
