// The game speed the main view's speed buttons set.
#pragma once

enum class GameState {
  None = 0,    // normal speed
  Pause = 1,
  Add = 2,     // double speed
  Reduce = 3,  // half speed
};
