// What a pointer event tells its handler: which finger, where it is, how far it moved since the
// last event, where it went down, and the objects the event system has bound to the gesture.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"

namespace engine {

struct PointerEventData {
  int pointerId = 0;                   // the finger id (the mouse is finger 0)
  glm::vec2 position{0.0f};            // screen pixels, origin bottom-left
  glm::vec2 delta{0.0f};               // movement since the previous frame, pixels
  glm::vec2 pressPosition{0.0f};       // where the finger went down
  Ref<GameObject> pointerCurrentRaycast;  // the object under the pointer now
  Ref<GameObject> pointerPress;        // the object that took the press (none once a drag took over)
  Ref<GameObject> pointerDrag;         // the object that receives the drag events
  bool dragging = false;
};

}  // namespace engine
