// A touch pad on a UI area: turns the pointer events it receives into drag, first-touch and
// touch-up events for listeners.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"
#include "util/Action.h"

class JoystickCamera : public engine::Component,
                       public engine::IPointerDownHandler,
                       public engine::IDragHandler,
                       public engine::IPointerUpHandler {
 public:
  float dragOff = 50.0f;   // editor; pixels of drag per drag unit, default 50
  float zoomOff = 0.02f;   // editor; pinch sensitivity, default 0.02 (the camera pinch-zooms itself)

  Action<glm::vec2> ActionOnSingleDragChange;  // drag since the last event, in drag units
  Action<glm::vec2> ActionOnFirstTouch;        // screen position of a pointer going down
  Action<glm::vec2> ActionOnTouchUp;           // screen position of a pointer coming up
  Action<float> ActionOnDoubleZoomChange;      // never raised: CameraCtl reads a pinch from the touches

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;

  bool IsMove() const { return isMove; }
  int TouchCount() const { return touchCount; }
  float DistanceStart() const { return distancStart; }

 private:
  glm::vec2 posStart{0.0f};
  glm::vec2 posStartPoint1{0.0f};
  glm::vec2 posStartPoint2{0.0f};
  float distancStart = 0.0f;
  bool isMove = false;
  int touchCount = 0;
};
