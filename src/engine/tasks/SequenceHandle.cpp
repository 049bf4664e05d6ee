#include "engine/tasks/SequenceHandle.h"

#include "engine/tasks/SequenceScheduler.h"

namespace engine {
namespace {

bool Ended(const void* context) { return !static_cast<const SequenceHandle*>(context)->IsRunning(); }

}  // namespace

bool SequenceHandle::IsRunning() const { return SequenceScheduler::Current().IsRunning(*this); }

void SequenceHandle::Stop() const { SequenceScheduler::Current().Stop(*this); }

WaitInstruction SequenceHandle::Instruction() const {
  // The awaiting routine keeps this handle in its frame, so pointing at it is safe while it waits.
  return {WaitInstruction::Kind::Until, 0.0, &Ended, this};
}

}  // namespace engine
