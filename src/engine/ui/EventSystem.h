// Turns each frame's touches into pointer events on UI objects. A touch goes to the topmost
// raycast-target graphic under it (later siblings and later canvases are on top); each event
// goes to the nearest object at or above that graphic with a handler for it. A click needs the
// finger to come up over the object it went down on; once a finger has moved dragThreshold
// pixels from where it went down, the nearest drag handler takes the gesture (begin, drag, end)
// and the press is cancelled if another object had it. The mouse is finger 0.
#pragma once

#include <map>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class UiSystem;

class EventSystem {
 public:
  explicit EventSystem(UiSystem& ui);

  // The event system of the live UI system, or null.
  static EventSystem* Current();

  float dragThreshold = 10.0f;  // pixels a finger must travel before a press becomes a drag

  // Whether the finger (the mouse for finger 0 when no touch has that id) is over a
  // raycast-target graphic of an active canvas right now.
  bool IsPointerOverGameObject(int fingerId = 0) const;
  // The object of the topmost raycast-target graphic under a screen point, or null.
  GameObject* RaycastObject(glm::vec2 screenPoint) const;

  // Delivers the events of this frame's touches (the UI system's input hook).
  void Process();

 private:
  struct Pointer {
    PointerEventData data;
    Ref<GameObject> clickHandler;  // the object a click would go to, fixed at the press
    bool eligibleForClick = false;
    bool down = false;   // pressed and not yet released
    bool seen = false;   // in this frame's touches
  };
  void Press(Pointer& p, const Touch& touch);
  void Move(Pointer& p, glm::vec2 position);
  void Release(Pointer& p, bool canceled);

  UiSystem& ui;
  std::map<int, Pointer> pointers;  // fingers down, by finger id
};

}  // namespace engine
