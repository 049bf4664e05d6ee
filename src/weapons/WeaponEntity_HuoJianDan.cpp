/*
 * Sets up a projectile without spin that its first strike releases.
 */
#include "weapons/WeaponEntity_HuoJianDan.h"

WeaponEntity_HuoJianDan::WeaponEntity_HuoJianDan() : ProjectileWeapon(Spin::None, AfterStrike::Release) {}
