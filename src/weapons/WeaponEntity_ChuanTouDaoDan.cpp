/*
 * Picks the projectile's spin and after-strike behaviour; ProjectileWeapon does the rest.
 */
#include "weapons/WeaponEntity_ChuanTouDaoDan.h"

WeaponEntity_ChuanTouDaoDan::WeaponEntity_ChuanTouDaoDan() : ProjectileWeapon(Spin::Forward, AfterStrike::FlyOn) {}
