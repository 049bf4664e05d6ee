/*
 * Sets up ProjectileWeapon to spin about Forward and fly on after striking.
 */
#include "weapons/WeaponEntity_XuanFengDao.h"

WeaponEntity_XuanFengDao::WeaponEntity_XuanFengDao() : ProjectileWeapon(Spin::Forward, AfterStrike::FlyOn) {}
