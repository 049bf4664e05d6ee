// Clips the graphics below it to its rect (a scroll view's viewport), for drawing and for touches.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class RectMask2D : public Component {};

}  // namespace engine
