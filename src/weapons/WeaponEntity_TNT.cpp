/*
 * Sets up ProjectileWeapon to spin about Right and release after striking.
 */
#include "weapons/WeaponEntity_TNT.h"

WeaponEntity_TNT::WeaponEntity_TNT() : ProjectileWeapon(Spin::Right, AfterStrike::Release) {}
