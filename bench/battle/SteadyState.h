// When a battle has reached its steady state: the pools, sounds, effects and the bullets' pool
// fill in the first sorties, and steady means they have stopped growing.
#pragma once

#include "battle/BattleScenario.h"

namespace bench {

struct WarmUpLimits {
  int minFrames = 8 * 60;    // never shorter than this
  int quietFrames = 20 * 60; // steady once nothing pooled was made for this long
  int maxFrames = 90 * 60;   // giving up on quiet here, and measuring whatever happens then
  double maxSeconds = 1e9;   // nor longer than this in real time (slow, drawn frames)
};

// Pooled objects and slabs of routine frames made so far.
int PooledGrowth();

// Frames until the pools have stopped growing (or a limit is reached); returns how many ran.
int WarmUp(BattleScenario& battle, const WarmUpLimits& limits);

}  // namespace bench
