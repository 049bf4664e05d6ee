/*
 * Picks the link that callers get: the installed one if set, else a single GameBattleLink built on
 * first use.
 */
#include "screens/BattleLink.h"

#include "screens/GameBattleLink.h"

BattleLink* BattleLink::Current() {
  static GameBattleLink game;
  return installed ? installed : &game;
}
