#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Application.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/EngineComponents.h"
#include "engine/resources/SceneManager.h"
#include "engine/tasks/SequenceScheduler.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// Each engine subsystem that runs per frame adds its hooks here.
void InstallEngineSystems(Application& app) {
  // First: its Input hook marks the frame as running before any other hook can ask for a scene.
  SceneManager::Install(app);
  RegisterEngineComponents(ComponentRegistry::Instance());
  UiSystem::Install(app);
  // Sequences due this frame run before the tweens advance.
  SequenceScheduler::Current().Install(app);
  TweenManager::Current().Install(app);
  AnimatorSystem::Install(app);
}

}  // namespace engine
