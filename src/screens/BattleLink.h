// What the screens ask of the battle controller and its planet: the weapon selection, the current
// planet, a planet change and a reset. Behind one interface so the screens can run without a
// voxel planet: the game's link forwards to the battle controller, a test installs its own.
#pragma once

#include <functional>
#include <memory>

#include "game/HeavenlyBodyData.h"

class BattleLink {
 public:
  using Callback = std::function<void()>;

  virtual ~BattleLink() = default;

  // The selected weapon's id, 0 when none is.
  virtual int SelectWeaponId() const = 0;
  // Selects the weapon, or deselects it when it is the selected one.
  virtual void SelectWeapon(int id) = 0;
  // Real time (since start-up) of the last tap attack, which starts the selected weapon's cooldown.
  virtual double LastAttackRealtime() const = 0;
  // The current planet's record; none while no planet is loaded.
  virtual std::shared_ptr<HeavenlyBodyData> CurrentHeavenlyBody() const = 0;
  // Switches the planet to row `id`; loadComplete runs once its surface is ready. False, with
  // loadComplete never run, when the switch could not start.
  virtual bool ChangeHeavenlyBody(int id, Callback loadComplete) = 0;
  // Regenerates the intact planet; loadComplete runs once its surface is ready. False, with
  // loadComplete never run, when there is no planet.
  virtual bool ResetHeavenlyBody(Callback loadComplete, bool isLog) = 0;
  // The share (0 .. 1) of the current planet's rock removed since its last reset, and the best
  // share reached on it; 0 while no planet is loaded.
  virtual float DestroyedShare() const { return 0.0f; }
  virtual float BestDestroyedShare() const { return 0.0f; }

  // The installed link, or else the game's.
  static BattleLink* Current();
  // Installs `link` in place of the game's (none puts the game's back); the caller keeps it alive
  // while installed.
  static void Install(BattleLink* link) { installed = link; }

 private:
  static inline BattleLink* installed = nullptr;
};
