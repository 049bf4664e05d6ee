#include "engine/core/Application.h"
#include "engine/tasks/SequenceScheduler.h"

namespace engine {

// Each engine subsystem that runs per frame adds its hooks here.
void InstallEngineSystems(Application& app) { SequenceScheduler::Current().Install(app); }

}  // namespace engine
