// Dragon: tunnels through the planet and shows its effect while the planet is near.
#pragma once

#include "engine/core/GameObject.h"
#include "weapons/ProjectileWeapon.h"

class WeaponEntity_Dragon : public ProjectileWeapon {
 public:
  engine::Ref<engine::GameObject> effect;  // editor; shown while the planet is near; default none
  float sphereCastRange = 10.0f;           // editor; nearness radius in world units; default 10

  WeaponEntity_Dragon();

  void InitCmp(std::shared_ptr<::WeaponData> weaponData, HeavenlyBodyEntity* heavenlyBodyEntity,
               const glm::vec3& point, const glm::vec3& hitNormal) override;

 protected:
  void MoveUpdate() override;
};
