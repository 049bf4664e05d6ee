// Meteorite: spins about the root's up direction and vanishes with its first strike.
#pragma once

#include "weapons/ProjectileWeapon.h"

class WeaponEntity_YunShi : public ProjectileWeapon {
 public:
  WeaponEntity_YunShi();
};
