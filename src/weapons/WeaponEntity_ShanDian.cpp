/*
 * Default construction only: the beam adds no settings to those of BeamWeapon.
 */
#include "weapons/WeaponEntity_ShanDian.h"

WeaponEntity_ShanDian::WeaponEntity_ShanDian() = default;
