/*
 * Passes the weapon's id and new level to the handlers.
 */
#include "game/EventManager.h"

void EventManager::TriggerOnWeaponLevel(int id, int level) { ActionOnWeaponLevelUp.Invoke(id, level); }
