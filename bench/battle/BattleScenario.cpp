/*
 * Runs the real game in-process on a scratch data directory and times its frames. Construction
 * replaces process-wide state such as the log sink, resource roots and current activity, and the
 * destructor restores or clears it, so scenarios must not overlap. Start goes through Load, which
 * steps the game until the planet is ready, then puts the finger down. From then on Frame stores a
 * new touch, refills free weapon slots and steps the application, whose input hook publishes the
 * stored touch. The beam's path follows the frame counter, not the clock, so slow frames do not
 * change it.
 */
#include "battle/BattleScenario.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <span>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/MainThreadAllocations.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/resources/Template.h"
#include "game/BattleManager.h"
#include "game/BattleProbe.h"
#include "game/GameComponents.h"
#include "game/GameConfig.h"
#include "game/GameManager.h"
#include "platform/DesktopActivity.h"
#include "platform/SdlPlatform.h"
#include "sdk/TavoSdkBridge.h"
#include "tables/data/DataModuleManger.h"
#include "ui/PopupBoxManager.h"
#include "ui/UIManager.h"
#include "util/PoolManager.h"
#include "voxel/VoxelVolume.h"

namespace bench {
namespace {

constexpr int kFighter = 16;
constexpr int kMissile = 8;
constexpr int kBeam = 14;
constexpr const char* kPlanetTemplate = "Prefab/HeavenlyBody/HeavenlyBody";

// Null while no GameManager exists.
BattleManager* Battle() { return GameManager::Instance ? GameManager::Instance->BattleManager() : nullptr; }

// Strike lines (one per hit) would flood stderr; warnings and errors still show.
void QuietSink(engine::LogLevel level, std::string_view text) {
  if (level == engine::LogLevel::Info) return;
  // A string_view need not end in a zero byte, so its length is passed as the precision.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

// mkdtemp replaces the X's in place, hence the mutable string. Failure gives an empty path, which
// Load reports as an error.
std::filesystem::path MakeScratch() {
  std::string pattern = (std::filesystem::temp_directory_path() / "crater-battle-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

}  // namespace

BattleScenario::BattleScenario(const Options& scenarioOptions)
    : options(scenarioOptions),
      screenCentre(static_cast<float>(options.width) * 0.5f, static_cast<float>(options.height) * 0.5f),
      scratch(MakeScratch()) {
  previousSink = engine::Log::SetSink(QuietSink);
  // Needs scratch, and has to run before anything loads the planet template.
  PrepareRoots();
  engine::Screen::SetSize(options.width, options.height);
  engine::Application::Options appOptions;
  appOptions.dataDir = scratch / "data";  // never the player's own progress
  app = std::make_unique<engine::Application>(appOptions);
  if (options.render) {
    platform::SdlPlatform::Options sdlOptions;
    sdlOptions.title = "Crater battle bench";
    sdlOptions.width = options.width;
    sdlOptions.height = options.height;
    sdlOptions.headless = true;
    sdlOptions.audio = false;
    sdl = platform::SdlPlatform::Create(sdlOptions);
    // A failed Create leaves sdl null; the constructor carries on and Load returns the error.
    if (sdl) sdl->Attach(*app);
  }
  // After the platform has published its own (empty) input, so the scenario's finger wins.
  app->AddHook(engine::FrameStage::Input, [this] {
    // Copied into the kept touch list: the bench counts every allocation of a frame.
    if (finger) engine::Input::CopyFrame(std::span<const engine::Touch>(&*finger, 1), finger->position);
  });
  activity = std::make_unique<platform::DesktopActivity>(app->DataDir(), platform::AdOutcome::Grant);
  engine::Activity::SetCurrent(activity.get());
  RegisterGameComponents(engine::ComponentRegistry::Instance());
}

// Undoes the constructor: the activity is unpublished before it is destroyed, and the platform
// goes before the application it was attached to. The cache is cleared after the roots are
// restored, so a later scenario cannot be given this one's patched planet. The quiet sink stays
// until the singletons are reset, keeping their info lines out of stderr.
BattleScenario::~BattleScenario() {
  engine::Input::Reset();
  engine::Activity::SetCurrent(nullptr);
  activity.reset();
  sdl.reset();
  app.reset();
  engine::Resources::SetRoots(previousRoots);
  engine::Resources::ClearCache();
  DataModuleManger::ResetInstance();
  TavoSdkBridge::ResetInstance();
  UIManager::ResetInstance();
  PopupBoxManager::ResetInstance();
  engine::Log::SetSink(std::move(previousSink));
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  if (!scratch.empty()) std::filesystem::remove_all(scratch, ignored);
}

// The shipped planet template with only the volume's worker count and the surface's render mesh
// chosen, in a root searched first.
void BattleScenario::PrepareRoots() {
  // Saved before any early return, since the destructor restores these roots in every case.
  previousRoots = engine::Resources::Roots();
  const std::filesystem::path shipped = engine::Resources::Locate(kPlanetTemplate, engine::Template::kExtensions);
  std::ifstream in(shipped);
  // With exceptions off, a missing or malformed file yields a discarded value. The roots then stay
  // as they were and the options for workers and mesh are not applied.
  nlohmann::json planet = nlohmann::json::parse(in, nullptr, false);
  if (planet.is_discarded() || !planet.contains("components")) return;
  for (nlohmann::json& component : planet["components"]) {
    const std::string type = component.value("type", "");
    if (type == "VoxelVolume") component["fields"]["workerCount"] = options.workerCount;
    if (type == "VoxelSurfaceBuilder") component["fields"]["reduceRenderMesh"] = options.reduceRenderMesh;
  }
  const std::filesystem::path root = scratch / "assets";
  const std::filesystem::path patched = root / (std::string(kPlanetTemplate) + ".prefab");
  std::filesystem::create_directories(patched.parent_path());
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // roots point at it.
  std::ofstream(patched) << planet.dump(2);
  std::vector<std::filesystem::path> roots{root};
  roots.insert(roots.end(), previousRoots.begin(), previousRoots.end());
  engine::Resources::SetRoots(roots);
  engine::Resources::ClearCache();
}

std::string BattleScenario::Load() {
  if (loaded) return {};
  if (scratch.empty()) return "no scratch directory";
  if (options.render && !sdl) return "no offscreen OpenGL context";
  if (!engine::SceneManager::LoadScene("Scene/Main")) return "Scene/Main did not load";
  // 3600 steps of 1/60 s, one minute of game time.
  constexpr int kLoadFrames = 60 * 60;
  if (!StepUntil(&BattleScenario::PlanetLoaded, kLoadFrames)) return "the planet did not load within a minute";
  discRadius = BattleProbe::DiscRadius(screenCentre, static_cast<float>(options.height) * 0.5f);
  if (discRadius <= 0.0f) return "the planet is not under the screen's centre";
  // Set only on success, so a failed Load can be tried again.
  loaded = true;
  return {};
}

std::string BattleScenario::Start() {
  if (std::string error = Load(); !error.empty()) return error;
  BattleManager* battle = Battle();
  // Selected before the touch begins, so that the touch acts on the beam.
  battle->SelectWeapon(kBeam);
  PutFinger(engine::TouchPhase::Began);
  app->Step(kFrame);
  pacer.Wait();
  if (!battle->IsPreAttack()) return "the beam was not held (the touch did not reach the planet)";
  return {};
}

double BattleScenario::Frame() {
  ++frame;
  PutFinger(engine::TouchPhase::Moved);
  // The timed span covers relaunching and stepping; placing the finger, reading the pools and
  // pacing stay outside it.
  const auto start = std::chrono::steady_clock::now();
  MainThreadAllocations::Start();
  Relaunch();
  app->Step(kFrame);
  MainThreadAllocations::Stop();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // Sampled after the step: a frame that ends with no beam object in use counts as lost.
  if (PoolManager::Instance().InUseCount("JiGuang") == 0) ++beamFramesLost;
  peakBullets = std::max(peakBullets, PoolManager::Instance().InUseCount("ZhanDouJi_Bullet"));
  pacer.Wait();
  return ms;
}

// The hook still publishes the last stored touch, or nothing if only Load has run. The frame
// counter advances too, so a later Frame resumes the sweep further along.
double BattleScenario::QuietFrame() {
  ++frame;
  const auto start = std::chrono::steady_clock::now();
  MainThreadAllocations::Start();
  app->Step(kFrame);
  MainThreadAllocations::Stop();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  pacer.Wait();
  return ms;
}

int BattleScenario::VolumeWorkers() const {
  // Without a planet volume the result is -1, distinct from a count of zero workers.
  voxel::VoxelVolume* volume = BattleProbe::PlanetVolume();
  return volume ? volume->Volume().WorkerCount() : -1;
}

std::uint64_t BattleScenario::VolumeJobs() const {
  voxel::VoxelVolume* volume = BattleProbe::PlanetVolume();
  return volume ? volume->Volume().Stats().jobsDispatched : 0;
}

// Tests before each step, so a condition already met costs no frame; the final test covers the
// last step.
bool BattleScenario::StepUntil(bool (BattleScenario::*done)() const, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if ((this->*done)()) return true;
    app->Step(kFrame);
    pacer.Wait();
  }
  return (this->*done)();
}

bool BattleScenario::PlanetLoaded() const { return BattleProbe::PlanetLoaded(screenCentre); }

// The finger sweeps a slow Lissajous figure over the middle of the planet's disc.
glm::vec2 BattleScenario::BeamFinger() const {
  // Periods are 4 s across and 2.7 s down. With a 300-pixel disc, reach is 180, so at frame 60 (t
  // = 1) the finger is 180 pixels right of centre and about 65 along y. The offset stays under
  // 0.68 of the radius, so it remains on the disc.
  const float t = static_cast<float>(frame) * kFrame;
  constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
  const float reach = 0.6f * discRadius;
  return screenCentre + reach * glm::vec2(std::sin(kTau * t / 4.0f), 0.5f * std::sin(kTau * t / 2.7f));
}

// Only stores the touch; the game sees it at the input stage of the next step.
void BattleScenario::PutFinger(engine::TouchPhase phase) {
  const glm::vec2 position = BeamFinger();
  engine::Touch touch;
  touch.position = position;
  touch.deltaPosition = position - lastFinger;
  touch.phase = phase;
  lastFinger = position;
  finger = touch;
}

void BattleScenario::Relaunch() {
  if (options.beamOnly) return;
  RelaunchSlots(fighters, kFighter);
  RelaunchSlots(missiles, kMissile);
}

// A released weapon goes back to the pool and may be handed to another slot, so every free slot
// is found before any is filled.
template <std::size_t N>
void BattleScenario::RelaunchSlots(std::array<engine::Ref<WeaponEntity>, N>& slots, int weaponId) {
  std::array<bool, N> free{};
  // A slot is free when never filled or when its weapon no longer holds data. If slots 0 and 2 are
  // free and slot 0 receives the object slot 2 still refers to, testing slot 2 afterwards would
  // find it busy.
  for (std::size_t i = 0; i < N; ++i) free[i] = !slots[i] || !slots[i]->WeaponData();
  for (std::size_t i = 0; i < N; ++i) {
    // A failed launch stores null, so the slot is tried again next frame.
    if (free[i]) slots[i] = Launch(weaponId);
  }
}

// Launches a weapon from the spawn point at a random point of the planet's disc, as a tap would.
WeaponEntity* BattleScenario::Launch(int weaponId) {
  BattleManager* battle = Battle();
  std::shared_ptr<WeaponData> record = GameManager::Instance->PlayerData()->GetWeaponData(weaponId);
  if (!battle || !battle->GenerateWeaponRoot() || !record) return nullptr;
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  // Offsets fill a square, but at half the radius its corners lie about 0.71 of the radius from
  // the centre, still on the disc.
  const glm::vec2 offset(unit(random), unit(random));
  engine::RaycastHit hit;
  if (!BattleProbe::CastFromScreen(screenCentre + 0.5f * discRadius * offset, hit)) return nullptr;
  const std::string& prefab = record->WeaponDataTemp()->DataTemp()->PrefabName;
  WeaponEntity* weapon = PoolManager::Instance().Spawn<WeaponEntity>(prefab, GameConfig::WeaponPrefabPath,
                                                                     battle->GenerateWeaponRoot()->Position());
  if (!weapon) return nullptr;
  weapon->InitCmp(record, battle->HeavenlyBodyEntity(), battle->StrikePoint(hit.point, hit.normal), hit.normal);
  // Reached only by weapons really spawned, so failed attempts are not counted.
  ++launches;
  return weapon;
}

}  // namespace bench
