/*
 * Sets the game up in a fixed order, steps it, and takes it down again. Start restores
 * preferences, then registers the components and makes the activity current before the scene
 * loads. Frame steps the application first and looks for the start cover afterwards, so it judges
 * the scene as that step left it.
 */
#include "crater-web/WebGame.h"

#include <algorithm>

#include <emscripten.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/SceneManager.h"
#include "engine/sdk/Activity.h"
#include "game/GameComponents.h"
#include "platform/web/WebAnalyticsLog.h"

namespace crater {

WebGame::WebGame() : app(engine::Application::Options{false, kDataDir}) {}

// Runs before the members are destroyed, so the activity and platform still exist while the
// application quits.
WebGame::~WebGame() {
  engine::Activity::SetCurrent(nullptr);
  app.Quit();
}

bool WebGame::Start() {
  platform = platform::WebPlatform::Create(std::filesystem::path(kDataDir) / engine::PreferenceStore::kFileName);
  if (!platform) return false;
  // Before anything reads the preference store.
  platform->Preferences().Restore();
  platform->Attach(app);
  activity = std::make_unique<platform::DesktopActivity>(app.DataDir(), platform::AdOutcome::Grant, kAdSeconds);
  activity->SetEventSink([](std::string_view line) { platform::WebAnalyticsLog::Append(line); });
  RegisterGameComponents(engine::ComponentRegistry::Instance());
  engine::Activity::SetCurrent(activity.get());
  return engine::SceneManager::LoadScene("Scene/Main");
}

bool WebGame::Frame(double seconds) {
  // Checked before the step so a game that has quit is not stepped again, and after it so a quit
  // during this frame is reported at once.
  if (app.QuitRequested()) return false;
  // A long stall (a tab in the background, a debugger) must not turn into one giant step.
  app.Step(static_cast<float>(std::clamp(seconds, 0.0, 0.1)));
  WatchStartCover();
  return !app.QuitRequested();
}

// A missing cover counts only after it has been seen: absent, shown, absent notifies the page on
// the third frame, and interactive stops any repeat.
void WebGame::WatchStartCover() {
  if (interactive) return;
  const bool shown = engine::GameObject::Find("Canvas/LoadingView/StartImage") != nullptr;
  coverSeen = coverSeen || shown;
  if (!coverSeen || shown) return;
  interactive = true;
  EM_ASM({
    if (Module.onInteractive) Module.onInteractive();
  });
}

}  // namespace crater
