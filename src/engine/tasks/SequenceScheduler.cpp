/*
 * Keeps running sequences in reusable slots and resumes each one when its wait is over. Start
 * fills a slot and takes the first step; after each step the sequence is either armed with its
 * next wait or ended. Ending just marks the slot, and Reclaim later frees it and destroys the
 * frame, so a sequence can be stopped while a pass is still walking the list. The two frame hooks
 * run the same pass, differing in which kind of wait they accept.
 */
#include "engine/tasks/SequenceScheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Frame deltas are floats summed into a double clock; a wait whose end lies within this much of a
// frame's time ends on that frame instead of one frame late.
constexpr double kClockTolerance = 1e-5;
constexpr size_t kReserved = 256;

double ClockFor(WaitInstruction::Kind kind) {
  return kind == WaitInstruction::Kind::RealtimeSeconds ? Time::UnscaledTime() : Time::ScaledTime();
}

}  // namespace

SequenceScheduler& SequenceScheduler::Current() {
  static SequenceScheduler scheduler;
  return scheduler;
}

void SequenceScheduler::Install(Application& app) {
  Clear();
  entries.reserve(kReserved);
  order.reserve(kReserved);
  ended.reserve(kReserved);
  freeSlots.reserve(kReserved);
  released.reserve(kReserved);
  // Captureless hooks: copying them each frame allocates nothing.
  app.AddHook(FrameStage::Sequences, [] { Current().ResumeDue(); });
  app.AddHook(FrameStage::EndOfFrame, [] { Current().ResumeEndOfFrame(); });
}

SequenceHandle SequenceScheduler::Start(Sequence sequence) {
  if (sequence.Done()) return {};
  std::uint32_t index;
  if (freeSlots.empty()) {
    index = static_cast<std::uint32_t>(entries.size());
    entries.emplace_back();
  } else {
    index = freeSlots.back();
    freeSlots.pop_back();
  }
  Entry& entry = entries[index];
  entry.sequence = std::move(sequence);
  entry.live = true;
  order.push_back(index);
  // Taken before the first step: if the routine ends in that step, End raises the slot's
  // generation, so the returned handle correctly reports not running.
  const SequenceHandle handle(index, entry.generation);
  Step(index);
  return handle;
}

void SequenceScheduler::Stop(SequenceHandle handle) {
  if (IsRunning(handle)) End(handle.Index());
}

bool SequenceScheduler::IsRunning(SequenceHandle handle) const {
  const std::uint32_t index = handle.Index();
  // The generation tells apart users of one slot: a handle (3, 1) no longer matches once End has
  // raised slot 3 to generation 2.
  return index > 0 && index < entries.size() && entries[index].live &&
         entries[index].generation == handle.Generation();
}

int SequenceScheduler::RunningCount() const {
  return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return e.live; }));
}

void SequenceScheduler::Clear() {
  for (std::uint32_t index : order) {
    if (entries[index].live) End(index);
  }
  Reclaim();
}

void SequenceScheduler::ResumeDue() { RunPass(false); }

void SequenceScheduler::ResumeEndOfFrame() { RunPass(true); }

void SequenceScheduler::RunPass(bool endOfFrame) {
  // Sequences started during the pass wait for the next one.
  const size_t count = order.size();
  // Stop leaves the slot in `order` until Reclaim, so positions hold still here; a sequence
  // stopped earlier in the pass is skipped by its live flag.
  for (size_t i = 0; i < count; ++i) {
    const std::uint32_t index = order[i];
    const Entry& entry = entries[index];
    if (!entry.live) continue;
    if (!entry.sequence.OwnerAlive()) {
      End(index);
    } else if (Due(entry, endOfFrame)) {
      Step(index);
    }
  }
  Reclaim();
}

bool SequenceScheduler::Due(const Entry& entry, bool endOfFrame) const {
  using Kind = WaitInstruction::Kind;
  if (entry.wait.kind == Kind::EndOfFrame) return endOfFrame;
  // A wait armed in frame 10 is due in frame 11 at the earliest, even one of zero seconds.
  if (endOfFrame || Time::FrameCount() <= entry.waitFrame) return false;
  switch (entry.wait.kind) {
    case Kind::ScaledSeconds:
    case Kind::RealtimeSeconds:
      return ClockFor(entry.wait.kind) >= entry.deadline - kClockTolerance;
    case Kind::Until:
      // An Until wait without a predicate acts like a next-frame wait.
      return !entry.wait.done || entry.wait.done(entry.wait.context);
    default:
      return true;
  }
}

void SequenceScheduler::Step(std::uint32_t index) {
  bool more = false;
  try {
    more = entries[index].sequence.Resume();
  } catch (const std::exception& e) {
    Log::Exception(std::string("A sequence ended with an exception: ") + e.what());
  } catch (...) {
    Log::Exception("A sequence ended with an unknown exception.");
  }
  // The routine may have started sequences, so `entries` may have moved: look the slot up again.
  Entry& entry = entries[index];
  // End has already run for it; a second call would put the slot on the free list twice, and two
  // sequences would share it.
  if (!entry.live) return;  // stopped from inside its own step
  if (more) {
    Arm(entry);
  } else {
    End(index);
  }
}

void SequenceScheduler::Arm(Entry& entry) const {
  entry.wait = entry.sequence.PendingWait();
  entry.waitFrame = Time::FrameCount();
  // Negative lengths count as 0. Kinds without a time get a deadline too, which Due ignores.
  entry.deadline = ClockFor(entry.wait.kind) + std::max(0.0, entry.wait.seconds);
}

void SequenceScheduler::End(std::uint32_t index) {
  Entry& entry = entries[index];
  entry.live = false;
  ++entry.generation;
  ended.push_back(index);
}

void SequenceScheduler::Reclaim() {
  if (ended.empty()) return;
  for (std::uint32_t index : ended) {
    released.push_back(std::move(entries[index].sequence));
    freeSlots.push_back(index);
  }
  ended.clear();
  // Must come before the frames die: a destructor that starts a sequence may reuse a freed slot,
  // and a stale position would then look live and list that slot twice.
  std::erase_if(order, [this](std::uint32_t index) { return !entries[index].live; });
  // Frames die last: their locals' destructors may start or stop sequences.
  for (Sequence& s : released) s = Sequence();
  released.clear();
}

}  // namespace engine
