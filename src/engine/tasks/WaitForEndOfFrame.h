// Awaited by a sequence to go on at the end of the current frame, after rendering and before
// deferred destruction.
#pragma once

#include "engine/tasks/WaitInstruction.h"

namespace engine {

struct WaitForEndOfFrame {
  WaitInstruction Instruction() const { return {WaitInstruction::Kind::EndOfFrame}; }
};

}  // namespace engine
