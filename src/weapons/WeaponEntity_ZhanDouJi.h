// Fighter jet: hovers above the target, fires a burst of bullets at it from its muzzle (each a
// weapon of its own with the jet's record), then turns and flies home.
#pragma once

#include <cstdint>
#include <string>

#include "weapons/AircraftWeapon.h"

class WeaponEntity_ZhanDouJi : public AircraftWeapon {
 public:
  float attackInsert = 0.0f;  // editor; seconds before each bullet; default 0
  int attackTotal = 50;       // editor; bullets per attack; default 50
  std::string bulletPrefabName;           // editor; bullet template under "Prefab/Weapon/"; default empty
  engine::Ref<engine::Transform> bulletRoot;  // editor; the muzzle; default none: the jet itself

  WeaponEntity_ZhanDouJi();

 protected:
  void OnInit() override;
  void OnMoveComplete() override;
  void LookAtComplete() override;

 private:
  engine::Sequence YieldShootBullet(glm::vec3 hitPoint, std::uint64_t generation);
  engine::Sequence YieldDelayAttack(std::uint64_t generation);
  bool ShootBullet(const glm::vec3& hitPoint);
};
