// Registers the rendering components (cameras, lights, mesh, line and particle renderers) with
// their editor fields, so templates can carry them.
#pragma once

namespace engine {

class ComponentRegistry;

void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine
