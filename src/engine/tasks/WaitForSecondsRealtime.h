// A wait of unscaled seconds: it goes on while the game is paused or slowed down. Reusable like
// WaitForSeconds.
#pragma once

#include "engine/tasks/WaitInstruction.h"

namespace engine {

class WaitForSecondsRealtime {
 public:
  explicit WaitForSecondsRealtime(float seconds) : length(seconds) {}
  float Seconds() const { return length; }
  WaitInstruction Instruction() const { return {WaitInstruction::Kind::RealtimeSeconds, length}; }

 private:
  float length;
};

}  // namespace engine
