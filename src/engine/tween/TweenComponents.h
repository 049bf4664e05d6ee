// Registers the editor tween component with its editor fields.
#pragma once

namespace engine {

class ComponentRegistry;

void RegisterTweenComponents(ComponentRegistry& registry);

}  // namespace engine
