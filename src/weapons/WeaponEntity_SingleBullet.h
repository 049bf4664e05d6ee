// Single bullet (also the fighter's bullet): flies straight and vanishes with its first strike.
#pragma once

#include "weapons/ProjectileWeapon.h"

class WeaponEntity_SingleBullet : public ProjectileWeapon {
 public:
  WeaponEntity_SingleBullet();
};
