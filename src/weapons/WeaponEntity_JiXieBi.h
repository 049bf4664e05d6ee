// Mechanical arm: flies straight at the target and vanishes with its first strike.
#pragma once

#include "weapons/ProjectileWeapon.h"

class WeaponEntity_JiXieBi : public ProjectileWeapon {
 public:
  WeaponEntity_JiXieBi();
};
