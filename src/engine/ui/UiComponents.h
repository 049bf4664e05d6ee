// Registers the UI components (canvas, graphics, widgets, layout) with their editor fields, so
// templates can carry them. RectTransform is registered with Transform, as the other transform.
#pragma once

namespace engine {

class ComponentRegistry;

void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace engine
