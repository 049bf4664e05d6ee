// A wait of game seconds: it follows the time scale and stands still at time scale 0. It holds only
// its length, so one instance can be kept and awaited again and again.
#pragma once

#include "engine/tasks/WaitInstruction.h"

namespace engine {

class WaitForSeconds {
 public:
  explicit WaitForSeconds(float seconds) : length(seconds) {}
  float Seconds() const { return length; }
  WaitInstruction Instruction() const { return {WaitInstruction::Kind::ScaledSeconds, length}; }

 private:
  float length;
};

}  // namespace engine
