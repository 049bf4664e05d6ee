/*
 * Switches an effect on and off by distance to the planet, on top of a projectile that flies on
 * after a strike. Each moving frame runs the base sweep first, then tests for overlap around the
 * position the weapon ended at.
 */
#include "weapons/WeaponEntity_Dragon.h"

#include <utility>

#include "engine/physics/Physics.h"
#include "engine/resources/Layers.h"

WeaponEntity_Dragon::WeaponEntity_Dragon() : ProjectileWeapon(Spin::None, AfterStrike::FlyOn) {}

void WeaponEntity_Dragon::InitCmp(std::shared_ptr<::WeaponData> weaponData, HeavenlyBodyEntity* heavenlyBodyEntity,
                                  const glm::vec3& point, const glm::vec3& hitNormal) {
  ProjectileWeapon::InitCmp(std::move(weaponData), heavenlyBodyEntity, point, hitNormal);
  // A pooled object may still show the effect from its last flight.
  if (effect) effect->SetActive(false);
}

void WeaponEntity_Dragon::MoveUpdate() {
  ProjectileWeapon::MoveUpdate();
  // A strike in the base call can release the weapon, which clears its data; a parked object must
  // not switch its effect.
  if (!WeaponData() || !effect) return;
  const bool near = !engine::Physics::OverlapSphere(transform->Position(), sphereCastRange,
                                                    engine::Layers::Mask(engine::Layers::kHeavenlyBody))
                         .empty();
  effect->SetActive(near);
}
