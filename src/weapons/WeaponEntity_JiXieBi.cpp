/*
 * Chooses no spin and release on strike; the flight is inherited.
 */
#include "weapons/WeaponEntity_JiXieBi.h"

WeaponEntity_JiXieBi::WeaponEntity_JiXieBi() : ProjectileWeapon(Spin::None, AfterStrike::Release) {}
