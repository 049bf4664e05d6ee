// Crawler: tunnels through the planet, animating "move" in flight and "attack" near the planet.
#pragma once

#include "engine/anim/Animator.h"
#include "weapons/ProjectileWeapon.h"

class WeaponEntity_PaChong : public ProjectileWeapon {
 public:
  engine::Ref<engine::Animator> animator;  // editor; has the states "move" and "attack"; default none
  float sphereCastRange = 10.0f;           // editor; nearness radius in world units; default 10

  WeaponEntity_PaChong();

 protected:
  void MoveUpdate() override;
};
