// Piercing laser bolt: tunnels through the planet, at a quarter of its speed from its first strike.
#pragma once

#include "weapons/ProjectileWeapon.h"

class WeaponEntity_ChuanTouJiGuang : public ProjectileWeapon {
 public:
  WeaponEntity_ChuanTouJiGuang();

  void InitCmp(std::shared_ptr<::WeaponData> weaponData, HeavenlyBodyEntity* heavenlyBodyEntity,
               const glm::vec3& point, const glm::vec3& hitNormal) override;
  bool IsAttack() const { return isAttack; }

 protected:
  void OnAttack(const glm::vec3& hitPoint) override;
  float FlightSpeed() const override;

 private:
  bool isAttack = false;  // set by the first strike of a flight
};
