/*
 * Selects spin about the right axis and continued flight after strikes.
 */
#include "weapons/WeaponEntity_LongXiaoFu.h"

WeaponEntity_LongXiaoFu::WeaponEntity_LongXiaoFu() : ProjectileWeapon(Spin::Right, AfterStrike::FlyOn) {}
