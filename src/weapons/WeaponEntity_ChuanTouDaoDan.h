// Piercing missile: spins about its forward axis and tunnels through the planet, striking on its way.
#pragma once

#include "weapons/ProjectileWeapon.h"

class WeaponEntity_ChuanTouDaoDan : public ProjectileWeapon {
 public:
  WeaponEntity_ChuanTouDaoDan();
};
