// Registers the animator with its editor fields (its controller embedded in the template).
#pragma once

namespace engine {

class ComponentRegistry;

void RegisterAnimComponents(ComponentRegistry& registry);

}  // namespace engine
