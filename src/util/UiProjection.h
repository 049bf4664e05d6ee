// Where world-to-UI conversions find their cameras: the game camera (the camera controller's),
// the camera that renders the UI (none: the screen-space overlay canvas, laid out in pixels) and
// the view canvas's plane distance. The game manager and the UI manager fill these in.
#pragma once

#include <functional>

#include "engine/render/Camera.h"

struct UiProjection {
  // Unset or returning null: the main camera.
  static inline std::function<engine::Camera*()> gameCamera;
  // Unset or returning null: no UI camera.
  static inline std::function<engine::Camera*()> uiCamera;
  static inline float viewCanvasPlaneDistance = 0.0f;
};
