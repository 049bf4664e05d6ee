/*
 * Answers the screens' battle requests by looking up the battle controller, and through it the
 * planet, afresh in each method and forwarding the call. No pointer is stored here, so a
 * controller or planet that comes or goes is noticed at the next call. When the lookup fails, the
 * reading methods return zero or null and the two planet requests return false.
 */
#include "screens/GameBattleLink.h"

#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "game/BattleManager.h"
#include "game/GameManager.h"
#include "game/HeavenlyBodyEntity.h"

BattleManager* GameBattleLink::Battle() {
  return GameManager::Instance ? GameManager::Instance->BattleManager() : nullptr;
}

// Null covers two cases: no battle controller, or a controller that has no planet.
HeavenlyBodyEntity* GameBattleLink::Planet() {
  BattleManager* battle = Battle();
  return battle ? battle->HeavenlyBodyEntity() : nullptr;
}

int GameBattleLink::SelectWeaponId() const {
  BattleManager* battle = Battle();
  return battle ? battle->SelectWeaponId() : 0;
}

void GameBattleLink::SelectWeapon(int id) {
  if (BattleManager* battle = Battle()) {
    battle->SelectWeapon(id);
  } else {
    engine::Log::Warning("There is no battle controller to select weapon " + std::to_string(id) + " in");
  }
}

double GameBattleLink::LastAttackRealtime() const {
  BattleManager* battle = Battle();
  return battle ? battle->LastAttackTime() : 0.0;
}

std::shared_ptr<HeavenlyBodyData> GameBattleLink::CurrentHeavenlyBody() const {
  HeavenlyBodyEntity* planet = Planet();
  return planet ? planet->HeavenlyBodyData() : nullptr;
}

bool GameBattleLink::ChangeHeavenlyBody(int id, Callback loadComplete) {
  HeavenlyBodyEntity* planet = Planet();
  if (!planet) return false;
  // The callback is moved into the planet here, while the early return above leaves it uncalled.
  // True therefore means that the request was handed over, not that the surface is ready.
  planet->ChangeMaterial(id, std::move(loadComplete));
  return true;
}

bool GameBattleLink::ResetHeavenlyBody(Callback loadComplete, bool isLog) {
  HeavenlyBodyEntity* planet = Planet();
  if (!planet) return false;
  planet->OnReset(std::move(loadComplete), isLog);
  return true;
}

float GameBattleLink::DestroyedShare() const {
  HeavenlyBodyEntity* planet = Planet();
  return planet ? planet->DestroyedShare() : 0.0f;
}

float GameBattleLink::BestDestroyedShare() const {
  HeavenlyBodyEntity* planet = Planet();
  return planet ? planet->BestDestroyedShare() : 0.0f;
}
