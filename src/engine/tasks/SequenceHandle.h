// Names a sequence started on the scheduler. It stays valid to hold after the sequence has ended
// (it then reports not running); awaiting it in another routine waits until that sequence ends.
#pragma once

#include <cstdint>

#include "engine/tasks/WaitInstruction.h"

namespace engine {

class SequenceHandle {
 public:
  SequenceHandle() = default;
  SequenceHandle(std::uint32_t slot, std::uint32_t slotGeneration) : index(slot), generation(slotGeneration) {}

  bool IsRunning() const;
  void Stop() const;
  WaitInstruction Instruction() const;

  std::uint32_t Index() const { return index; }
  std::uint32_t Generation() const { return generation; }
  bool operator==(const SequenceHandle&) const = default;

 private:
  std::uint32_t index = 0;  // 0 never names a sequence
  std::uint32_t generation = 0;
};

}  // namespace engine
