// Registers the engine's own component classes (Transform and every engine widget or renderer
// that templates can carry). Runs with every Application; safe to run again.
#pragma once

namespace engine {

class ComponentRegistry;

void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace engine
