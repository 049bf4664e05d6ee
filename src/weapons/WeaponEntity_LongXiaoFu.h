// Dragon-roar axe: spins about its right axis and tunnels through the planet, striking on its way.
#pragma once

#include "weapons/ProjectileWeapon.h"

class WeaponEntity_LongXiaoFu : public ProjectileWeapon {
 public:
  WeaponEntity_LongXiaoFu();
};
