// Sits on the scene camera: hands the camera to the rest of the game and orbits it around the
// target while one finger drags outside the UI, unless a press weapon is being held.
#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

class CameraCtl : public engine::Component {
 public:
  engine::Ref<engine::Transform> target;  // editor; default none: no orbit
  float speed = 0.0f;                     // editor; degrees per pixel of finger movement, default 0
  // Whether the battle controller holds a press weapon on the planet; unset reads as false.
  // The game manager wires it to the battle controller's IsPreAttack.
  std::function<bool()> isPreAttack;

  engine::Camera* Camera() const { return camera.Get(); }

  void Awake() override;
  void Update() override;

 private:
  void DragStep();
  void Rotate();
  bool RotationBlocked() const;

  engine::Ref<engine::Camera> camera;
  glm::vec2 dragOff{0.0f};  // x: turn about the right axis, y: about the up axis
  bool isTouching = false;
  glm::vec2 lastTouchPos{0.0f};
};
