// Laser: a held beam whose line texture flows toward the planet.
#pragma once

#include <glm/glm.hpp>

#include "weapons/BeamWeapon.h"

class WeaponEntity_JiGuang : public BeamWeapon {
 public:
  float offsetSpeed = 1.0f;  // editor; texture repeats per second; default 1

  // Kept by the pooled object from one spawn to the next.
  glm::vec2 Offset() const { return offset; }

 protected:
  void OnBeamFrame() override;

 private:
  glm::vec2 offset{0.0f};
};
