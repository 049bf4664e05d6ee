#include "game/JoystickCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"

namespace {

// Drag units below this are finger jitter.
constexpr float kMinDrag = 0.02f;

float Filtered(float units) { return std::abs(units) < kMinDrag ? 0.0f : units; }

}  // namespace

void JoystickCamera::OnPointerDown(engine::PointerEventData& eventData) {
  posStart = eventData.position;
  isMove = true;
  touchCount += 1;
  if (touchCount == 2) {
    // The device lost track of a finger: start over rather than pinch with a stale one.
    if (engine::Input::TouchCount() < 2) {
      touchCount = 0;
      isMove = false;
      return;
    }
    posStartPoint1 = engine::Input::GetTouch(0).position;
    posStartPoint2 = engine::Input::GetTouch(1).position;
    distancStart = glm::distance(posStartPoint1, posStartPoint2);
  }
  ActionOnFirstTouch.Invoke(eventData.position);
}

void JoystickCamera::OnDrag(engine::PointerEventData& eventData) {
  if (!isMove || dragOff == 0.0f) return;
  const glm::vec2 v = (eventData.position - posStart) / dragOff;
  ActionOnSingleDragChange.Invoke(glm::vec2(Filtered(v.x), Filtered(v.y)));
  posStart = eventData.position;
}

void JoystickCamera::OnPointerUp(engine::PointerEventData& eventData) {
  const int before = touchCount;
  // Ups of fingers forgotten by a reset must not drive the count below zero.
  touchCount = std::max(0, touchCount - 1);
  if (before == 1) isMove = false;
  ActionOnTouchUp.Invoke(eventData.position);
}
