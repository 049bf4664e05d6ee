#include "engine/core/Application.h"

namespace engine {

// Each engine subsystem that runs per frame adds its hooks here.
void InstallEngineSystems(Application& /*app*/) {}

}  // namespace engine
