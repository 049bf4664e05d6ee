// The scheduler: when each kind of wait resumes, in which frame stage, with stops, owners and errors.
#include "engine/tasks/SequenceScheduler.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/AllocationCounter.h"
#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tasks/NextFrame.h"
#include "engine/tasks/WaitForEndOfFrame.h"
#include "engine/tasks/WaitForSeconds.h"
#include "engine/tasks/WaitForSecondsRealtime.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;

// The wait is copied into the coroutine frame, but resumedAt stays a reference, so the caller's
// variable must outlive the routine.
Sequence AwaitOnce(WaitInstruction wait, int& resumedAt) {
  co_await wait;
  resumedAt = Time::FrameCount();
}

// Suspends once per requested frame and ends in the step after the last one; with 0 it ends in its
// first step.
Sequence WaitFrames(int frames) {
  for (int i = 0; i < frames; ++i) co_await NextFrame{};
}

// Awaits the caller's own wait object rather than a copy, so the object must live as long as the
// routine.
Sequence Ticks(const WaitForSeconds& interval, int count, std::vector<int>& frames) {
  for (int i = 0; i < count; ++i) {
    co_await interval;
    frames.push_back(Time::FrameCount());
  }
}

Sequence AwaitsHandle(SequenceHandle other, int& resumedAt) {
  co_await other;
  resumedAt = Time::FrameCount();
}

// The second end-of-frame wait is awaited from within the end-of-frame stage, which is the case
// that could wrongly resume twice in one frame.
Sequence Stages(Journal& journal) {
  co_await NextFrame{};
  journal.push_back("next");
  co_await WaitForEndOfFrame{};
  journal.push_back("eof");
  co_await WaitForEndOfFrame{};
  journal.push_back("eof again");
}

// The tag is taken by value because callers pass temporaries, and a reference to one would dangle
// after the first suspension.
Sequence Logs(Journal& journal, std::string tag, int frames) {
  for (int i = 0; i < frames; ++i) {
    co_await NextFrame{};
    journal.push_back(tag + std::to_string(Time::FrameCount()));
  }
}

// Throws in its very first step if the frame has already been reached, so the error then arises
// inside Start.
Sequence ThrowsAt(int frame) {
  while (Time::FrameCount() < frame) co_await NextFrame{};
  throw std::runtime_error("broken step");
}

// Reports through a caller's flag that the coroutine frame holding it was destroyed.
struct Tracker {
  explicit Tracker(bool& flag) : destroyed(flag) {}
  ~Tracker() { destroyed = true; }
  bool& destroyed;
};

// Loops for ever, so the flag can only turn true when someone releases the frame. The tracker is
// built in the first step, so a routine that never ran would leave the flag false.
Sequence HoldsTracker(bool& destroyed) {
  Tracker tracker(destroyed);
  for (;;) co_await NextFrame{};
}

class Probe : public Component {
 public:
  explicit Probe(Journal& j) : journal(j) {}
  void Update() override { journal.push_back("Update"); }
  void LateUpdate() override { journal.push_back("LateUpdate"); }
  Journal& journal;
};

class Scheduler : public EngineTest {
 protected:
  SequenceScheduler& scheduler = SequenceScheduler::Current();
};

struct WaitCase {
  const char* name;
  WaitInstruction wait;
  float dt;
  float timeScale;
  int frames;  // frames after the start in which the routine goes on
};

TEST_F(Scheduler, EachWaitEndsOnTheFirstFrameWhoseClockReachesItsEnd) {
  // The frame count follows from wait / (dt * timeScale), rounded up: 1 s in 0.3 s frames gives
  // 0.9 s after three frames, so it ends on the fourth. Ten deltas of 0.7f add up to slightly less
  // than 7, yet the wait must still end on frame 10. Real-time waits leave timeScale out.
  const WaitCase cases[] = {
      {"next frame", NextFrame{}.Instruction(), 1.0f / 60, 1.0f, 1},
      {"zero seconds still yield a frame", WaitForSeconds(0).Instruction(), 0.1f, 1.0f, 1},
      {"negative seconds", WaitForSeconds(-3).Instruction(), 0.1f, 1.0f, 1},
      {"0.5 s in 0.1 s frames", WaitForSeconds(0.5f).Instruction(), 0.1f, 1.0f, 5},
      {"1 s in 60 Hz frames", WaitForSeconds(1).Instruction(), 1.0f / 60, 1.0f, 60},
      {"float deltas that sum just short", WaitForSeconds(7).Instruction(), 0.7f, 1.0f, 10},
      {"end between frames", WaitForSeconds(1).Instruction(), 0.3f, 1.0f, 4},
      {"scaled at half speed", WaitForSeconds(1).Instruction(), 0.1f, 0.5f, 20},
      {"scaled at double speed", WaitForSeconds(1).Instruction(), 0.1f, 2.0f, 5},
      {"real time at half speed", WaitForSecondsRealtime(1).Instruction(), 0.1f, 0.5f, 10},
      {"real time while paused", WaitForSecondsRealtime(1).Instruction(), 0.1f, 0.0f, 10},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for each case, since the scale would otherwise carry over from the case before.
    Time::SetTimeScale(c.timeScale);
    StepFrames(3, c.dt);  // the wait starts at a clock that is not zero
    const int startFrame = Time::FrameCount();
    int resumedAt = -1;
    scheduler.Start(AwaitOnce(c.wait, resumedAt));
    // The limit keeps a wait that never ends from hanging the test; resumedAt then stays -1 and
    // the check below fails.
    for (int i = 0; i < 1000 && resumedAt < 0; ++i) Step(c.dt);
    EXPECT_EQ(resumedAt - startFrame, c.frames);
  }
}

TEST_F(Scheduler, ScaledWaitStandsStillAtTimeScaleZero) {
  int resumedAt = -1;
  scheduler.Start(AwaitOnce(WaitForSeconds(1).Instruction(), resumedAt));
  StepFrames(5, 0.1f);
  Time::SetTimeScale(0);
  StepFrames(50, 0.1f);
  EXPECT_EQ(resumedAt, -1);
  Time::SetTimeScale(1);
  StepFrames(5, 0.1f);
  // 5 frames give 0.5 s, 50 frozen frames add nothing and 5 more give the other 0.5 s: 5 + 50 + 5
  // = 60.
  EXPECT_EQ(resumedAt, 60);
}

TEST_F(Scheduler, OneWaitObjectAwaitedAgainAndAgainDoesNotDrift) {
  const WaitForSeconds interval(1.0f);
  std::vector<int> frames;
  scheduler.Start(Ticks(interval, 3, frames));
  StepFrames(20, 0.25f);
  // One second is four frames of 0.25 s, counted anew from each resume, so the ticks are exactly
  // four frames apart.
  EXPECT_EQ(frames, (std::vector<int>{4, 8, 12}));
}

TEST_F(Scheduler, WaitsResumeAtTheirFrameStages) {
  Journal journal;
  GameObject::Create("probe")->AddComponent<Probe>(journal);
  scheduler.Start(Stages(journal));
  Step();
  // NextFrame resumes between Update and LateUpdate, and the end-of-frame wait resumes after
  // LateUpdate in the same frame.
  EXPECT_EQ(journal, (Journal{"Update", "next", "LateUpdate", "eof"}));
  journal.clear();
  Step();
  // The wait awaited during the last end-of-frame stage was held back until this one.
  EXPECT_EQ(journal, (Journal{"Update", "LateUpdate", "eof again"}));
}

TEST_F(Scheduler, SequenceStartedDuringAPassRunsItsFirstStepAtOnceAndWaitsForTheNextFrame) {
  Journal journal;
  // The journal comes in as a parameter, not a capture: parameters are kept in the coroutine
  // frame, while captures live in the lambda object.
  auto starter = [](Journal& j) -> Sequence {
    co_await NextFrame{};
    j.push_back("starter" + std::to_string(Time::FrameCount()));
    SequenceScheduler::Current().Start(Logs(j, "started", 1));
  };
  scheduler.Start(starter(journal));
  StepFrames(3);
  // The inner routine reaches its NextFrame wait during frame 1, inside Start. It must not be
  // picked up by the pass still running, so it logs in frame 2.
  EXPECT_EQ(journal, (Journal{"starter1", "started2"}));
}

TEST_F(Scheduler, AwaitingARunningSequenceResumesWhenItEnds) {
  const SequenceHandle worker = scheduler.Start(WaitFrames(3));
  int afterWorker = -1;
  // The worker resumes in frames 1, 2 and 3 and ends in the third; the waiter goes on in that same
  // frame.
  scheduler.Start(AwaitsHandle(worker, afterWorker));
  int afterEnded = -1;
  StepFrames(4);
  scheduler.Start(AwaitsHandle(worker, afterEnded));
  Step();
  EXPECT_EQ(afterWorker, 3);
  EXPECT_EQ(afterEnded, 5) << "an ended sequence is waited for one frame";
  EXPECT_FALSE(worker.IsRunning());
}

TEST_F(Scheduler, ThrowingRoutineIsLoggedAndEndsWhileOthersGoOn) {
  LogCapture log;
  Journal journal;
  const SequenceHandle thrower = scheduler.Start(ThrowsAt(2));
  const SequenceHandle other = scheduler.Start(Logs(journal, "other", 3));
  // Frame 0 is already reached, so this one throws inside Start, which logs the error and still
  // returns a handle.
  const SequenceHandle throwsAtOnce = scheduler.Start(ThrowsAt(0));
  EXPECT_FALSE(throwsAtOnce.IsRunning());
  StepFrames(3);
  // One error comes from the throw inside Start and one from the throw in frame 2.
  EXPECT_EQ(log.Count(LogLevel::Exception, "broken step"), 2);
  EXPECT_FALSE(thrower.IsRunning());
  EXPECT_EQ(journal, (Journal{"other1", "other2", "other3"}));
  EXPECT_FALSE(other.IsRunning());
}

TEST_F(Scheduler, StoppedSequenceNeverRunsAnotherStep) {
  Journal journal;
  const SequenceHandle before = scheduler.Start(Logs(journal, "stopped between frames", 5));
  before.Stop();
  SequenceHandle later;
  auto stopsLater = [](Journal& j, SequenceHandle& victim) -> Sequence {
    co_await NextFrame{};
    j.push_back("stopper");
    victim.Stop();
  };
  // The stopper starts before its victim and so runs ahead of it in the pass. Its first step does
  // not touch the handle, which lets the handle be filled in afterwards, before the first frame.
  scheduler.Start(stopsLater(journal, later));
  later = scheduler.Start(Logs(journal, "stopped in the same pass", 5));
  SequenceHandle self;
  auto stopsItself = [](Journal& j, SequenceHandle& me) -> Sequence {
    co_await NextFrame{};
    // Stopping itself does not cut the current step short: the code runs on to the next co_await
    // and is not resumed from there.
    me.Stop();
    j.push_back("stopped itself");
    co_await NextFrame{};
    j.push_back("never");
  };
  self = scheduler.Start(stopsItself(journal, self));
  StepFrames(3);
  EXPECT_EQ(journal, (Journal{"stopper", "stopped itself"}));
  EXPECT_EQ(scheduler.RunningCount(), 0);
}

TEST_F(Scheduler, FramesAreReleasedWhenStoppedOwnerDiesOrApplicationEnds) {
  bool stopped = false;
  bool orphaned = false;
  bool leftOver = false;
  const SequenceHandle s = scheduler.Start(HoldsTracker(stopped));
  GameObject* owner = GameObject::Create("owner");
  scheduler.Start(HoldsTracker(orphaned).WithOwner(owner));
  scheduler.Start(HoldsTracker(leftOver));
  s.Stop();
  // Destruction is deferred to the end of the frame, so the owner still counts as alive during the
  // next Step and its routine is released one frame later.
  Destroy(owner);
  Step();
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(orphaned) << "the owner dies at the end of this frame";
  Step();
  EXPECT_TRUE(orphaned);
  EXPECT_FALSE(leftOver);
  // Reset first, because assigning straight away would construct the new application while the old
  // one still exists. The old one's end must release the routine that is still running.
  app.reset();
  app = std::make_unique<Application>(Application::Options{});
  EXPECT_TRUE(leftOver);
  EXPECT_EQ(scheduler.RunningCount(), 0);
}

// Passes through four kinds of wait in an endless cycle, so the measured frames exercise the
// bookkeeping of each kind.
Sequence Loop(const WaitForSeconds& interval) {
  for (;;) {
    co_await NextFrame{};
    co_await interval;
    co_await WaitForEndOfFrame{};
    co_await WaitForSecondsRealtime(0.02f);
  }
}

Sequence NestsLoop(const WaitForSeconds& interval) { co_await Loop(interval); }

TEST_F(Scheduler, SteadyFramesAllocateNothing) {
  const WaitForSeconds interval(0.05f);
  for (int i = 0; i < 40; ++i) {
    const SequenceHandle h = scheduler.Start(i % 2 ? Loop(interval) : NestsLoop(interval));
    int unused = 0;
    scheduler.Start(AwaitsHandle(h, unused));
  }
  // Lets the scheduler's storage reach its working size before counting begins.
  StepFrames(10);
  const std::int64_t before = testing::AllocationCount();
  StepFrames(120);
  EXPECT_EQ(testing::AllocationCount() - before, 0);
  // 40 loops plus 40 waiters; a nested Loop is not counted apart from the routine that awaits it.
  EXPECT_EQ(scheduler.RunningCount(), 80);
}

// Effects and weapons start short routines all the time: once warm, their frames are reused.
TEST_F(Scheduler, ShortRoutinesStartedEveryFrameAllocateNothingOnceWarm) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "coroutine frames pass straight to the heap under the address sanitizer";
#endif
  const auto startOne = [&] { scheduler.Start(WaitFrames(3)); };
  // Starts and ends enough routines for later ones to reuse what earlier ones gave back.
  for (int i = 0; i < 30; ++i) {
    startOne();
    StepFrames(1);
  }
  const std::int64_t before = testing::AllocationCount();
  for (int i = 0; i < 120; ++i) {
    startOne();
    StepFrames(1);
  }
  EXPECT_EQ(testing::AllocationCount() - before, 0);
  // Each routine ends three frames after its start, so only a few overlap. A growing count would
  // mean that ended routines stay listed.
  EXPECT_LE(scheduler.RunningCount(), 4);
}

}  // namespace
}  // namespace engine
