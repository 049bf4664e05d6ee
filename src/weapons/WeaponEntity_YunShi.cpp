/*
 * Sets up ProjectileWeapon to spin about RootUp and release after striking.
 */
#include "weapons/WeaponEntity_YunShi.h"

WeaponEntity_YunShi::WeaponEntity_YunShi() : ProjectileWeapon(Spin::RootUp, AfterStrike::Release) {}
