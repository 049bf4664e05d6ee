#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Application.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// Each engine subsystem that runs per frame adds its hooks here.
void InstallEngineSystems(Application& app) {
  UiSystem::Install(app);
  AnimatorSystem::Install(app);
}

}  // namespace engine
