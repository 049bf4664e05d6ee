// Announces game events to the screens; today, weapon level-ups.
#pragma once

#include "util/Action.h"

class EventManager {
 public:
  // Handlers take (weapon id, new level).
  static inline Action<int, int> ActionOnWeaponLevelUp;

  static void TriggerOnWeaponLevel(int id, int level);
};
