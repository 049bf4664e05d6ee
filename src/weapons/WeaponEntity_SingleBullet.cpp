/*
 * Sets up ProjectileWeapon with no spin and release after the strike.
 */
#include "weapons/WeaponEntity_SingleBullet.h"

WeaponEntity_SingleBullet::WeaponEntity_SingleBullet() : ProjectileWeapon(Spin::None, AfterStrike::Release) {}
