/*
 * Selects spin about the up axis and release on strike.
 */
#include "weapons/WeaponEntity_LeiDianChui.h"

WeaponEntity_LeiDianChui::WeaponEntity_LeiDianChui() : ProjectileWeapon(Spin::Up, AfterStrike::Release) {}
