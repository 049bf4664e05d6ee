#include "weapons/WeaponEntity_ChuanTouJiGuang.h"

#include <utility>

WeaponEntity_ChuanTouJiGuang::WeaponEntity_ChuanTouJiGuang() : ProjectileWeapon(Spin::None, AfterStrike::FlyOn) {}

void WeaponEntity_ChuanTouJiGuang::InitCmp(std::shared_ptr<::WeaponData> weaponData,
                                           HeavenlyBodyEntity* heavenlyBodyEntity, const glm::vec3& point,
                                           const glm::vec3& hitNormal) {
  ProjectileWeapon::InitCmp(std::move(weaponData), heavenlyBodyEntity, point, hitNormal);
  isAttack = false;
}

void WeaponEntity_ChuanTouJiGuang::OnAttack(const glm::vec3& hitPoint) {
  // The slow bore starts where the bolt met the surface, however far the frame's step carried it.
  if (!isAttack) BackToStrike();
  isAttack = true;
  ProjectileWeapon::OnAttack(hitPoint);
}

float WeaponEntity_ChuanTouJiGuang::FlightSpeed() const {
  return isAttack ? MoveSpeed() * 0.25f : MoveSpeed();
}
