// Awaited by a sequence to go on in the next frame.
#pragma once

#include "engine/tasks/WaitInstruction.h"

namespace engine {

struct NextFrame {
  WaitInstruction Instruction() const { return {}; }
};

}  // namespace engine
