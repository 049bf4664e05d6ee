// The game's battle link: the game manager's battle controller and the planet it has loaded.
// Without them (before start-up, or in a scene that has none) nothing is selected and planet
// requests are refused, so a loading cover never waits for them.
#pragma once

#include "screens/BattleLink.h"

class BattleManager;
class HeavenlyBodyEntity;

class GameBattleLink : public BattleLink {
 public:
  int SelectWeaponId() const override;
  void SelectWeapon(int id) override;
  double LastAttackRealtime() const override;
  std::shared_ptr<HeavenlyBodyData> CurrentHeavenlyBody() const override;
  bool ChangeHeavenlyBody(int id, Callback loadComplete) override;
  bool ResetHeavenlyBody(Callback loadComplete, bool isLog) override;
  float DestroyedShare() const override;
  float BestDestroyedShare() const override;

 private:
  static BattleManager* Battle();
  static HeavenlyBodyEntity* Planet();
};
