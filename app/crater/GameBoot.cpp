#include "crater/GameBoot.h"

#include "crater/SoakPlay.h"
#include "crater/WeaponTour.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/sdk/Activity.h"
#include "engine/core/Time.h"
#include "game/GameComponents.h"
#include "ui/UIManager.h"
#include "platform/DesktopActivity.h"
#include "platform/InputRecorder.h"
#include "platform/InputReplay.h"
#include "platform/SdlPlatform.h"
#include "voxel/VoxelVolume.h"

namespace crater {
namespace {

// The game's part of every run: its components, the desktop activity, and the first scene.
class GameSession {
 public:
  GameSession(engine::Application& app, const BootOptions& options)
      : activity(app.DataDir(), platform::ParseAdOutcome(options.ads).value_or(platform::AdOutcome::Grant),
                 options.adSeconds) {
    RegisterGameComponents(engine::ComponentRegistry::Instance());
    engine::Activity::SetCurrent(&activity);
    if (!options.openView.empty() && options.frames > 0) {
      const int openAt = std::max(1, options.frames - 60);
      app.AddHook(engine::FrameStage::Input, [name = options.openView, openAt] {
        if (engine::Time::FrameCount() == openAt && !UIManager::getInstance().DoOpen(name)) {
          engine::Log::Error("No screen named " + name);
        }
      });
    }
  }
  ~GameSession() { engine::Activity::SetCurrent(nullptr); }
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

 private:
  platform::DesktopActivity activity;
};

// Called once the quit has been delivered. A failed save was logged where it failed; this last
// line says the run ends with progress that is not on disk. The exit status stays 0: the game ran.
void ReportUnsavedProgress() {
  if (engine::PlayerPrefs::HasUnsavedChanges()) {
    engine::Log::Error("Crater: quitting with progress that could not be saved; the preference file keeps its last "
                       "saved state");
  }
}

// `drawOnlyCaptures`: offscreen, only the frames to be written are drawn.
std::unique_ptr<platform::SdlPlatform> OpenPlatform(const BootOptions& options, bool offscreen,
                                                    bool drawOnlyCaptures = false) {
  platform::SdlPlatform::Options platformOptions;
  platformOptions.drawOnlyCaptures = drawOnlyCaptures;
  platformOptions.width = std::max(options.width, 16);
  platformOptions.height = std::max(options.height, 16);
  platformOptions.headless = offscreen;
  platformOptions.fullscreen = options.fullscreen;
  platformOptions.preferGles = options.gles;
  return platform::SdlPlatform::Create(platformOptions);
}

int RunHeadless(const BootOptions& options) {
  engine::Application app(engine::Application::Options{true, options.dataDir});
  GameSession session(app, options);
  if (!engine::SceneManager::LoadScene("Scene/Main")) return 1;
  app.Run(options.frames);
  ReportUnsavedProgress();
  return 0;
}

// Without a data directory of its own the tour keeps its progress next to its pictures: it must
// never write the player's. The tour paces its own frames.
int RunWeaponTour(const BootOptions& options) {
  const std::filesystem::path dir = options.weaponTour;
  const std::filesystem::path dataDir = options.dataDir.empty() ? dir / "data" : std::filesystem::path(options.dataDir);
  engine::Application app(engine::Application::Options{true, dataDir});
  std::unique_ptr<platform::SdlPlatform> platform = OpenPlatform(options, true);
  if (!platform) return 1;
  platform->Attach(app);
  GameSession session(app, options);
  if (!engine::SceneManager::LoadScene("Scene/Main")) return 1;
  WeaponTour tour(app, *platform, WeaponTour::Options{dir, options.tourWeapons, options.tourVisits});
  const int result = tour.Run();
  app.Quit();
  ReportUnsavedProgress();
  return result;
}

// "SECONDS:PATH"; the path may hold colons of its own.
std::optional<platform::InputReplay::Screenshot> ParseScreenshotAt(const std::string& text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos || colon + 1 == text.size()) return std::nullopt;
  double seconds = -1.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + colon, seconds);
  if (error != std::errc() || end != text.data() + colon || !std::isfinite(seconds) || seconds < 0.0 ||
      seconds > platform::RecordedEventLimits::kMaxSeconds) {
    return std::nullopt;
  }
  return platform::InputReplay::Screenshot{seconds, text.substr(colon + 1)};
}

// A replay finishes the planet's work within the frame that asked for it, so what a replayed
// touch meets never depends on how fast the workers happened to be.
void FinishPlanetWorkEveryFrame(engine::Application& app) {
  app.AddHook(engine::FrameStage::Completions, [] {
    // Copied: a load completing inside Finish may enable or disable volumes.
    const std::vector<voxel::VoxelVolume*> volumes = voxel::VoxelVolume::Active();
    for (voxel::VoxelVolume* volume : volumes) volume->Finish();
  });
}

// Frames are a fixed step long (held to real time when the replay is watched in a window), the
// random numbers start from the recorded seed, and the window has the recorded size unless one
// is given.
int RunReplay(const BootOptions& options) {
  std::unique_ptr<platform::InputReplay> replay = platform::InputReplay::Open(options.replay);
  if (!replay) return 1;
  for (const std::string& text : options.screenshotsAt) {
    const std::optional<platform::InputReplay::Screenshot> shot = ParseScreenshotAt(text);
    if (!shot) {
      engine::Log::Error("--screenshot-at " + text + ": expected SECONDS:PATH with SECONDS from 0");
      return 2;
    }
    replay->AddScreenshot(shot->seconds, shot->file);
  }
  BootOptions sized = options;
  if (!options.sizeGiven) {
    sized.width = replay->RecordedWindow().x;
    sized.height = replay->RecordedWindow().y;
  }
  engine::Application::Options appOptions{true, options.dataDir};
  appOptions.paceHeadless = !options.headless;
  engine::Application app(appOptions);
  std::unique_ptr<platform::SdlPlatform> platform = OpenPlatform(sized, options.headless, true);
  if (!platform) return 1;
  platform->Attach(app);
  engine::Random::InitState(replay->Seed());
  replay->Start(appOptions.fixedDelta);
  platform->SetReplay(replay.get());
  FinishPlanetWorkEveryFrame(app);
  GameSession session(app, options);
  if (!engine::SceneManager::LoadScene("Scene/Main")) return 1;
  app.Run(options.frames);
  platform->SetReplay(nullptr);
  ReportUnsavedProgress();
  return replay->CheckScreenshots(*platform) ? 0 : 1;
}

// A recorded session starts its random numbers from a seed of its own, kept in the recording.
std::unique_ptr<platform::InputRecorder> StartRecording(const BootOptions& options, platform::SdlPlatform& platform) {
  const std::uint32_t seed = std::random_device{}();
  engine::Random::InitState(seed);
  std::unique_ptr<platform::InputRecorder> recorder =
      platform::InputRecorder::Open(options.record, seed, platform.WindowPoints(), platform.DrawableSize());
  if (recorder) platform.SetRecorder(recorder.get());
  return recorder;
}

// Random play at simulated time: it must never write the player's progress, so it asks for a
// data directory of its own.
int RunSoak(const BootOptions& options) {
  if (options.dataDir.empty()) {
    engine::Log::Error("Soak: give it a --data-dir of its own; it never writes the player's progress");
    return 1;
  }
  engine::Application app(engine::Application::Options{true, options.dataDir});
  std::unique_ptr<platform::SdlPlatform> platform = OpenPlatform(options, true);
  if (!platform) return 1;
  platform->Attach(app);
  GameSession session(app, options);
  if (!engine::SceneManager::LoadScene("Scene/Main")) return 1;
  int result = 0;
  {
    SoakPlay soak(app, *platform, SoakPlay::Options{options.soakSeconds, options.soakSeed});
    result = soak.Run();
  }
  app.Quit();
  return result;
}

}  // namespace

int RunGame(const BootOptions& options) {
  if (!options.record.empty() && (!options.weaponTour.empty() || !options.replay.empty() || options.headless)) {
    engine::Log::Error("--record records play in the window; it cannot go with --headless, --replay or --weapon-tour");
    return 2;
  }
  if (!options.weaponTour.empty()) return RunWeaponTour(options);
  if (!options.replay.empty()) return RunReplay(options);
  if (options.soakSeconds > 0.0) return RunSoak(options);
  if (options.headless && options.screenshot.empty()) return RunHeadless(options);
  const bool offscreen = !options.screenshot.empty();
  engine::Application::Options appOptions{offscreen, options.dataDir};
  appOptions.paceHeadless = offscreen;
  engine::Application app(appOptions);
  std::unique_ptr<platform::SdlPlatform> platform = OpenPlatform(options, offscreen);
  if (!platform) return 1;
  platform->Attach(app);
  std::unique_ptr<platform::InputRecorder> recorder;
  if (!options.record.empty() && !(recorder = StartRecording(options, *platform))) return 1;
  GameSession session(app, options);
  if (!engine::SceneManager::LoadScene("Scene/Main")) return 1;
  int frames = options.frames;
  if (offscreen) {
    frames = std::max(frames, 1);
    platform->RequestScreenshot(options.screenshot, frames);
  }
  app.Run(frames);
  platform->SetRecorder(nullptr);
  ReportUnsavedProgress();
  return offscreen && !platform->ScreenshotWritten() ? 1 : 0;
}

}  // namespace crater
