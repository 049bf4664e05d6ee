// Sits on the scene camera: hands the camera to the rest of the game, orbits it around the
// target while one finger drags outside the UI (unless a press weapon is being held), zooms it
// between a close view of the surface and the whole planet with two fingers or the mouse wheel,
// and sways its picture briefly when a strike lands (see ImpactFeel).
#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/CameraZoom.h"

class CameraCtl : public engine::Component {
 public:
  engine::Ref<engine::Transform> target;  // editor; default none: no orbit
  float speed = 0.0f;                     // editor; degrees per pixel of finger movement, default 0
  float nearest = 7.5f;                   // editor; closest distance to the target, default 7.5
  float farthest = 30.0f;                 // editor; farthest distance to the target, default 30
  // Whether the battle controller holds a press weapon on the planet; unset reads as false.
  // The game manager wires it to the battle controller's IsPreAttack.
  std::function<bool()> isPreAttack;

  engine::Camera* Camera() const { return camera.Get(); }
  const CameraZoom& Zoom() const { return zoom; }
  // Whether a press weapon is aimed: the camera neither turns nor shakes meanwhile.
  bool RotationBlocked() const;
  // Sways the picture (Camera::imageShift) as a sway of the camera by up to `amplitude` world
  // units would, easing out over `seconds`; a stronger sway replaces a weaker one still running.
  // Ignored while a press weapon is aimed.
  void Shake(float amplitude, float seconds);
  float ShakeAmplitude() const { return shakeAmplitude; }

  void Awake() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void DragStep();
  void Rotate();
  void ZoomStep();
  void PinchStep();
  void TakeOffShake();

  engine::Ref<engine::Camera> camera;
  glm::vec2 dragOff{0.0f};  // x: turn about the right axis, y: about the up axis
  bool isTouching = false;
  glm::vec2 lastTouchPos{0.0f};
  CameraZoom zoom;
  float pinchDistance = 0.0f;  // between the two fingers last frame; 0: no pinch
  float shakeAmplitude = 0.0f;
  float shakeSeconds = 0.0f;
  float shakeLeft = 0.0f;
};
