// Lightning: a held beam from the weapon spawn point to the touched point.
#pragma once

#include "weapons/BeamWeapon.h"

class WeaponEntity_ShanDian : public BeamWeapon {
 public:
  WeaponEntity_ShanDian();
};
