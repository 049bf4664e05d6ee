#include "game/CameraCtl.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace {

// Finger jitter below this many pixels does not turn the camera.
constexpr float kMinDragPixels = 0.02f;

float Filtered(float pixels) { return std::abs(pixels) < kMinDragPixels ? 0.0f : pixels; }

bool FirstTouchOverUi() {
  const engine::EventSystem* events = engine::EventSystem::Current();
  return events != nullptr && events->IsPointerOverGameObject(engine::Input::GetTouch(0).fingerId);
}

}  // namespace

void CameraCtl::Awake() { camera = gameObject->GetComponent<engine::Camera>(); }

void CameraCtl::Update() {
  using engine::Input;
  if (Input::TouchCount() > 0 && FirstTouchOverUi()) return;
  if (Input::TouchCount() == 1) {
    const engine::Touch& touch = Input::GetTouch(0);
    if (touch.phase == engine::TouchPhase::Began) {
      lastTouchPos = glm::vec2(Input::MousePosition());
      isTouching = true;
    }
    // A cancelled touch has ended too; otherwise the orbit would follow the pointer forever.
    if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled) isTouching = false;
  }
  if (isTouching) DragStep();
}

void CameraCtl::DragStep() {
  const glm::vec2 current(engine::Input::MousePosition());
  const glm::vec2 d = current - lastTouchPos;
  dragOff = glm::vec2(-Filtered(d.y), Filtered(d.x));
  Rotate();
  lastTouchPos = current;
}

void CameraCtl::Rotate() {
  const engine::Transform* pivot = target.Get();
  if (pivot == nullptr || RotationBlocked()) return;
  const glm::vec3 centre = pivot->Position();
  transform->RotateAround(centre, transform->Up(), speed * dragOff.y);
  transform->RotateAround(centre, transform->Right(), speed * dragOff.x);
}

bool CameraCtl::RotationBlocked() const { return isPreAttack && isPreAttack(); }
