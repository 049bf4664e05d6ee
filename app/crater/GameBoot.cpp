/*
 * Picks one kind of run from the options, builds it, and turns its outcome into an exit status.
 * Each run creates the application first, then the platform if it draws, then the session, and
 * only then loads the main scene. Locals are destroyed in reverse, so the session goes before the
 * platform and application it was set up with. Unsaved progress is reported after the frames are
 * done and does not change the status.
 */
#include "crater/GameBoot.h"

#include "crater/WeaponTour.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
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
#include "platform/SdlPlatform.h"

namespace crater {
namespace {

// The game's part of every run: its components, the desktop activity, and the first scene.
class GameSession {
 public:
  // Ad text that does not parse falls back to Grant. The activity is a member, so it exists before
  // the body makes it current.
  GameSession(engine::Application& app, const BootOptions& options)
      : activity(app.DataDir(), platform::ParseAdOutcome(options.ads).value_or(platform::AdOutcome::Grant),
                 options.adSeconds) {
    RegisterGameComponents(engine::ComponentRegistry::Instance());
    engine::Activity::SetCurrent(&activity);
    if (!options.openView.empty() && options.frames > 0) {
      // With 200 frames the screen opens at frame 140; with 30 the difference is negative and the
      // floor makes it frame 1. A run without a frame limit has no last frame to count back from,
      // so it adds no hook.
      const int openAt = std::max(1, options.frames - 60);
      // The hook copies the name and frame number, so it does not depend on the options or the
      // session staying alive. Testing for equality opens the screen at one frame count rather
      // than on each later frame.
      app.AddHook(engine::FrameStage::Input, [name = options.openView, openAt] {
        if (engine::Time::FrameCount() == openAt && !UIManager::getInstance().DoOpen(name)) {
          engine::Log::Error("No screen named " + name);
        }
      });
    }
  }
  // Clears the global pointer before the activity member it refers to is destroyed.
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

// Raises each side to at least 16 pixels, so a zero or negative size never reaches the platform.
// Callers must check for null before attaching.
std::unique_ptr<platform::SdlPlatform> OpenPlatform(const BootOptions& options, bool offscreen) {
  platform::SdlPlatform::Options platformOptions;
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
  WeaponTour tour(app, *platform, WeaponTour::Options{dir, options.tourWeapons});
  const int result = tour.Run();
  // The tour is not driven by app.Run here, so the quit is asked for explicitly, ahead of the
  // report that expects it to have been delivered.
  app.Quit();
  ReportUnsavedProgress();
  return result;
}

}  // namespace

int RunGame(const BootOptions& options) {
  // The order decides between overlapping options: a tour wins over everything else, and headless
  // with a screenshot skips RunHeadless because a picture needs a platform to draw it.
  if (!options.weaponTour.empty()) return RunWeaponTour(options);
  if (options.headless && options.screenshot.empty()) return RunHeadless(options);
  const bool offscreen = !options.screenshot.empty();
  engine::Application::Options appOptions{offscreen, options.dataDir};
  appOptions.paceHeadless = offscreen;
  engine::Application app(appOptions);
  std::unique_ptr<platform::SdlPlatform> platform = OpenPlatform(options, offscreen);
  if (!platform) return 1;
  platform->Attach(app);
  GameSession session(app, options);
  if (!engine::SceneManager::LoadScene("Scene/Main")) return 1;
  int frames = options.frames;
  if (offscreen) {
    // A screenshot needs a last frame, so the default of -1 becomes 1. The request must come
    // before Run, which plays the frames.
    frames = std::max(frames, 1);
    platform->RequestScreenshot(options.screenshot, frames);
  }
  app.Run(frames);
  ReportUnsavedProgress();
  // Only a screenshot run can fail here, when its picture was not written; a windowed run returns
  // 0.
  return offscreen && !platform->ScreenshotWritten() ? 1 : 0;
}

}  // namespace crater
