#include "engine/core/Application.h"
#include "engine/tasks/SequenceScheduler.h"
#include "engine/tween/TweenManager.h"

namespace engine {

// Each engine subsystem that runs per frame adds its hooks here.
void InstallEngineSystems(Application& app) {
  // Sequences due this frame run before the tweens advance.
  SequenceScheduler::Current().Install(app);
  TweenManager::Current().Install(app);
}

}  // namespace engine
