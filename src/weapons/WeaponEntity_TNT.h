// Explosive charge: tumbles about its parts' right axis and vanishes with its first strike.
#pragma once

#include "weapons/ProjectileWeapon.h"

class WeaponEntity_TNT : public ProjectileWeapon {
 public:
  WeaponEntity_TNT();
};
