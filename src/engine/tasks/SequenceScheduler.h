// Runs started sequences and resumes each when its wait comes due: next-frame, timed and until
// waits in FrameStage::Sequences, end-of-frame waits in FrameStage::EndOfFrame. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/tasks/Sequence.h"
#include "engine/tasks/SequenceHandle.h"

namespace engine {

class Application;

// A timed wait begun at clock time s ends on the first frame whose accumulated clock reaches s + t,
// so waits do not drift. Resuming allocates nothing once the queues have grown to the working size.
class SequenceScheduler {
 public:
  static SequenceScheduler& Current();

  // Drops every sequence left from an earlier application and hooks into the frame of `app`.
  void Install(Application& app);

  // Runs the first step at once, then resumes the sequence as its waits come due. A routine that
  // throws is logged and ends; the others go on.
  SequenceHandle Start(Sequence sequence);
  // Ends the sequence without running another step; its frame is released at the end of the stage.
  void Stop(SequenceHandle handle);
  bool IsRunning(SequenceHandle handle) const;
  int RunningCount() const;
  // Ends every sequence.
  void Clear();

  // The two frame stages; the application calls them through the installed hooks.
  void ResumeDue();
  void ResumeEndOfFrame();

 private:
  struct Entry {
    Sequence sequence;
    WaitInstruction wait;
    double deadline = 0.0;
    int waitFrame = 0;
    std::uint32_t generation = 1;
    bool live = false;
  };

  void RunPass(bool endOfFrame);
  bool Due(const Entry& entry, bool endOfFrame) const;
  void Step(std::uint32_t index);
  void Arm(Entry& entry) const;
  void End(std::uint32_t index);
  void Reclaim();

  std::vector<Entry> entries = std::vector<Entry>(1);  // slot 0 stays empty
  std::vector<std::uint32_t> order;                     // live slots in start order
  std::vector<std::uint32_t> ended;
  std::vector<std::uint32_t> freeSlots;
  std::vector<Sequence> released;
};

}  // namespace engine
