// Thunder hammer: spins about its parts' up axis and vanishes with its first strike.
#pragma once

#include "weapons/ProjectileWeapon.h"

class WeaponEntity_LeiDianChui : public ProjectileWeapon {
 public:
  WeaponEntity_LeiDianChui();
};
