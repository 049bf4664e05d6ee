// Walks a canvas's active objects in draw order (an object before its children, siblings in
// order) and hands every enabled graphic to a visitor, with what the canvas groups and masks
// above it add up to.
#pragma once

#include <functional>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiNodeState.h"

namespace engine {

using GraphicVisitor = std::function<void(Graphic&, const UiNodeState&)>;

void ForEachGraphic(Canvas& canvas, const GraphicVisitor& visit);

}  // namespace engine
