#include "game/CameraCtl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace {

// Finger jitter below this many pixels does not turn the camera.
constexpr float kMinDragPixels = 0.02f;
// Fingers closer than this many pixels give no usable pinch ratio.
constexpr float kMinPinchPixels = 4.0f;

float Filtered(float pixels) { return std::abs(pixels) < kMinDragPixels ? 0.0f : pixels; }

bool FirstTouchOverUi() {
  const engine::EventSystem* events = engine::EventSystem::Current();
  return events != nullptr && events->IsPointerOverGameObject(engine::Input::GetTouch(0).fingerId);
}

// A sway that does not repeat visibly within a shake: three unrelated frequencies per axis.
glm::vec3 SwayDirection(double time) {
  const float t = static_cast<float>(time);
  return {std::sin(t * 47.0f) + 0.5f * std::sin(t * 83.0f), std::sin(t * 53.0f + 1.3f) + 0.5f * std::sin(t * 71.0f),
          std::sin(t * 61.0f + 2.1f)};
}

}  // namespace

void CameraCtl::Awake() { camera = gameObject->GetComponent<engine::Camera>(); }

void CameraCtl::Update() {
  using engine::Input;
  TakeOffShake();
  ZoomStep();
  if (Input::TouchCount() > 0 && FirstTouchOverUi()) {
    pinchDistance = 0.0f;
    return;
  }
  PinchStep();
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

void CameraCtl::PinchStep() {
  using engine::Input;
  if (Input::TouchCount() < 2) {
    pinchDistance = 0.0f;
    return;
  }
  // Two fingers zoom; the orbit waits for a finger to start again.
  isTouching = false;
  const float apart = glm::distance(Input::GetTouch(0).position, Input::GetTouch(1).position);
  if (!(apart >= kMinPinchPixels)) {
    pinchDistance = 0.0f;
    return;
  }
  if (pinchDistance > 0.0f) zoom.Pinch(pinchDistance, apart);
  pinchDistance = apart;
}

void CameraCtl::ZoomStep() {
  const engine::Transform* pivot = target.Get();
  if (pivot == nullptr) return;
  const glm::vec3 centre = pivot->Position();
  const glm::vec3 away = transform->Position() - centre;
  const float distance = glm::length(away);
  // At rest the zoom follows wherever else the camera was put; only a zoom moves it.
  if (!zoom.Moving()) zoom.Reset(nearest, farthest, distance);
  zoom.Wheel(engine::Input::MouseScrollDelta());
  if (!zoom.Step(engine::Time::UnscaledDeltaTime()) || !(distance > 1e-6f)) return;
  transform->SetPosition(centre + away * (zoom.Distance() / distance));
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

void CameraCtl::Shake(float amplitude, float seconds) {
  if (RotationBlocked() || !std::isfinite(amplitude) || !std::isfinite(seconds) || amplitude <= 0.0f ||
      seconds <= 0.0f) {
    return;
  }
  const float now = shakeSeconds > 0.0f ? shakeAmplitude * (shakeLeft / shakeSeconds) : 0.0f;
  if (amplitude < now) return;
  shakeAmplitude = amplitude;
  shakeSeconds = shakeLeft = seconds;
}

void CameraCtl::TakeOffShake() {
  if (camera) camera->imageShift = glm::vec2(0.0f);
}

void CameraCtl::LateUpdate() {
  TakeOffShake();
  if (shakeLeft <= 0.0f) return;
  // Aiming a press weapon stills the camera at once, so the aim stays where the finger is.
  if (RotationBlocked()) {
    shakeLeft = 0.0f;
    return;
  }
  shakeLeft = std::max(0.0f, shakeLeft - engine::Time::UnscaledDeltaTime());
  const float left = shakeLeft / shakeSeconds;
  // Eases out: strong at the strike, fading quadratically to nothing.
  const glm::vec3 sway = SwayDirection(engine::Time::UnscaledTime()) * (shakeAmplitude * left * left / 1.5f);
  // The picture moves as it would if the camera moved by `sway` across its view, seen at the
  // planet; the camera itself stays, so the planet's kept picture stays whole during a shake.
  const engine::Transform* pivot = target.Get();
  if (!camera || !pivot) return;
  const float distance = glm::distance(transform->Position(), pivot->Position());
  if (!(distance > 1e-3f)) return;
  const glm::mat4 projection = camera->ProjectionMatrix();
  const glm::vec2 across(glm::dot(sway, transform->Right()), glm::dot(sway, transform->Up()));
  camera->imageShift = -across * glm::vec2(projection[0][0], projection[1][1]) * (0.5f / distance);
}
