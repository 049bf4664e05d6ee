// The task runner's rules: one frame before the first step, stop and pause noticed on resumption,
// Finished once with the stop flag, one host that survives scene changes.
#include "util/CoroutineManager.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tasks/NextFrame.h"
#include "engine/tasks/WaitForSeconds.h"

namespace YieldTask {
namespace {

using engine::NextFrame;
using engine::Sequence;
using engine::Time;
using engine::WaitForSeconds;
using Journal = std::vector<std::string>;
using Task = CoroutineManager::Task;

// Notes each step with the frame it runs in.
Sequence Steps(Journal& journal, int steps) {
  // Notes one step per frame, and the loop ends only on the resumption after the last note, so a
  // task's end comes one frame later than its last step: two steps noted in frames 1 and 2 end in
  // frame 3.
  for (int i = 0; i < steps; ++i) {
    journal.push_back("step" + std::to_string(Time::FrameCount()));
    co_await NextFrame{};
  }
}

// Still a real coroutine, one that ends on its first resumption, unlike a default Sequence() which
// is given no routine at all.
Sequence NoSteps() { co_return; }

// With frames of 1 s, "before" is noted in frame 1 and "after" in frame 6, unless a pause or a
// stop intervenes.
Sequence LongWait(Journal& journal) {
  journal.push_back("before" + std::to_string(Time::FrameCount()));
  co_await WaitForSeconds(5);
  journal.push_back("after" + std::to_string(Time::FrameCount()));
}

// The wait comes first so that the throw happens on a later resumption, in frame 2, when other
// tasks are already under way.
Sequence Throws() {
  co_await NextFrame{};
  throw std::runtime_error("task step failed");
}

// The task is taken by value, so the coroutine keeps its own copy across the wait; the journal is
// only referenced and must outlive the routine.
Sequence AwaitsTask(Task task, Journal& journal) {
  co_await task->UntilFinished();
  journal.push_back("awaited" + std::to_string(Time::FrameCount()));
}

// Equality lets a test compare the whole list, so a missing, repeated or wrongly flagged Finished
// fails as well as one in the wrong frame.
struct Ending {
  int frame;
  bool manual;
  bool operator==(const Ending&) const = default;
};

// Expected frame numbers are absolute: a test starts at frame 0, and a task created there takes
// its first step in frame 1. The routines write to the fixture's journal by reference, which
// therefore outlives the test body.
class TaskRunner : public engine::EngineTest {
 protected:
  // Records every Finished of the task with the frame it came in.
  void Watch(const Task& task) {
    // Subscribing right after creation is early enough, because Finished comes in the next frame
    // at the soonest.
    task->Finished.Subscribe([this](bool manual) { endings.push_back({Time::FrameCount(), manual}); });
  }
  // Looks at root objects only and adds one for each whose name matches, so a second host would
  // show up as 2.
  static int HostCount() {
    int n = 0;
    for (engine::Transform* root : engine::Scene::Current().Roots()) n += root->gameObject->name == "TaskManager";
    return n;
  }

  Journal journal;
  std::vector<Ending> endings;
};

// Running() turns false at once, but Finished waits for the runner's next resumption in frame 1;
// the two further frames show that it isn't raised again.
TEST_F(TaskRunner, StopInTheStartFrameGivesManualFinishedNextFrameAndNoStep) {
  const Task task = CoroutineManager::CreateCoroutine(Steps(journal, 3), true);
  Watch(task);
  CoroutineManager::StopCoroutine(task);
  EXPECT_FALSE(task->Running());
  EXPECT_TRUE(endings.empty());
  StepFrames(3);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(endings, (std::vector<Ending>{{1, true}}));
}

TEST_F(TaskRunner, RoutineRunsFromTheNextFrameAndFinishesOnceUnforced) {
  const Task task = CoroutineManager::CreateCoroutine(Steps(journal, 2), true);
  Watch(task);
  EXPECT_TRUE(task->IsRuning());
  EXPECT_TRUE(journal.empty()) << "no step in the frame of the start";
  StepFrames(5);
  EXPECT_EQ(journal, (Journal{"step1", "step2"}));
  EXPECT_EQ(endings, (std::vector<Ending>{{3, false}}));
  EXPECT_FALSE(task->Running());
}

// A routine that ends at once and a Sequence with no routine behave alike: both are still
// reported, in frame 1 and not during creation.
TEST_F(TaskRunner, TaskWithoutStepsFinishesUnforcedOnTheFrameAfterItsStart) {
  const Task empty = CoroutineManager::CreateCoroutine(NoSteps(), true);
  const Task none = CoroutineManager::CreateCoroutine(Sequence(), true);
  Watch(empty);
  Watch(none);
  StepFrames(2);
  EXPECT_EQ(endings, (std::vector<Ending>{{1, false}, {1, false}}));
}

// Frames are counted from the start of the case. Pausing and unpausing happen after the named
// frame has run, so they take effect from the following one.
struct PauseCase {
  int pauseAfterFrame;
  int unpauseAfterFrame;
  int expectedAfter;
};

TEST_F(TaskRunner, PauseLetsTheBegunWaitEndThenHoldsFrameByFrame) {
  // Frames of 1 s; the first step runs in frame 1 and begins a 5 s wait that ends in frame 6.
  const PauseCase cases[] = {{2, 9, 10}, {2, 3, 6}, {5, 7, 8}};
  // Pausing after 2 and unpausing after 9 holds the wait that ended in frame 6 until frame 10.
  // Unpausing after 3 costs nothing, since the wait is still running. Pausing after 5 catches the
  // end of the wait in frame 6, and unpausing after 7 lets it go on in 8.
  for (const PauseCase& c : cases) {
    SCOPED_TRACE("pause after frame " + std::to_string(c.pauseAfterFrame));
    journal.clear();
    // The frame count runs on between cases, so the second one starts from 12 and expects
    // "before13" and "after18".
    const int origin = Time::FrameCount();
    const Task task = CoroutineManager::CreateCoroutine(LongWait(journal), true);
    for (int frame = 1; frame <= 12; ++frame) {
      Step(1.0f);
      if (frame == c.pauseAfterFrame) CoroutineManager::PauseCoroutine(task);
      if (frame == c.unpauseAfterFrame) CoroutineManager::UnpauseCoroutine(task);
    }
    const Journal expected{"before" + std::to_string(origin + 1), "after" + std::to_string(origin + c.expectedAfter)};
    EXPECT_EQ(journal, expected);
  }
}

// The stop comes after frame 2, while the wait runs until frame 6. Frames 3 to 5 must stay silent;
// in frame 6 the stop is noticed before the routine is resumed, so "after" is never noted.
TEST_F(TaskRunner, StopDuringAWaitLetsTheWaitEndThenFinishesManually) {
  const Task task = CoroutineManager::CreateCoroutine(LongWait(journal), true);
  Watch(task);
  Step(1.0f);
  Step(1.0f);
  task->Stop();
  StepFrames(3, 1.0f);
  EXPECT_TRUE(endings.empty()) << "the wait already begun is completed first";
  StepFrames(3, 1.0f);
  EXPECT_EQ(endings, (std::vector<Ending>{{6, true}}));
  EXPECT_EQ(journal, (Journal{"before1"}));
}

// Start() is called after frame 5, and the usual one-frame delay counts from there: the step falls
// in frame 6 and the end in 7.
TEST_F(TaskRunner, TaskThatIsNotAutoStartedWaitsForStart) {
  const Task task = CoroutineManager::CreateCoroutine(Steps(journal, 1), false);
  Watch(task);
  StepFrames(5);
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(endings.empty());
  EXPECT_FALSE(task->Running());
  task->Start();
  StepFrames(3);
  EXPECT_EQ(journal, (Journal{"step6"}));
  EXPECT_EQ(endings, (std::vector<Ending>{{7, false}}));
}

// A start that wasn't ignored would show as a second "step1", as both runs would share the frame.
TEST_F(TaskRunner, SecondStartIsIgnored) {
  engine::LogCapture log;
  const Task task = CoroutineManager::CreateCoroutine(Steps(journal, 1), true);
  task->Start();
  StepFrames(3);
  EXPECT_EQ(journal, (Journal{"step1"}));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "started a second time"), 1);
}

TEST_F(TaskRunner, OneHostSurvivesSceneChangesAndIsMadeAgainWhenDestroyed) {
  CoroutineManager::CreateCoroutine(Steps(journal, 10), true);
  // Kept to tell later whether the singleton is still the same host or a new one.
  const engine::Ref<CoroutineManager> first = CoroutineManager::singleton;
  CoroutineManager::CreateCoroutine(Steps(journal, 1), true);
  EXPECT_EQ(HostCount(), 1);
  Step();
  engine::Scene::Current().UnloadNonPersistent();
  CoroutineManager::CreateCoroutine(Steps(journal, 1), true);
  EXPECT_EQ(HostCount(), 1);
  EXPECT_TRUE(CoroutineManager::singleton == first);
  Step();
  // Frame 1 holds a step of each of the first two tasks. Frame 2 holds the long task's second step
  // and the first step of the task made after the unload.
  EXPECT_EQ(journal, (Journal{"step1", "step1", "step2", "step2"})) << "tasks go on across the scene change";

  engine::Destroy(CoroutineManager::singleton->gameObject);
  // Created before any frame has passed since Destroy, so creation itself must notice that the old
  // host can no longer be used.
  const Task orphan = CoroutineManager::CreateCoroutine(Steps(journal, 1), true);
  Watch(orphan);
  Step();
  EXPECT_EQ(HostCount(), 1);
  EXPECT_FALSE(CoroutineManager::singleton == first);
  EXPECT_TRUE(CoroutineManager::singleton);
  EXPECT_EQ(journal.back(), "step3") << "a task made while the old host was dying runs on the new one";
}

// The throw falls in frame 2, so "step3" of the other task proves that the runner outlives it. The
// thrower stops running, but its watcher hears nothing, so code that relies on Finished gets no
// signal from a failed task.
TEST_F(TaskRunner, ThrowingTaskIsLoggedRaisesNoFinishedAndOthersGoOn) {
  engine::LogCapture log;
  const Task thrower = CoroutineManager::CreateCoroutine(Throws(), true);
  const Task other = CoroutineManager::CreateCoroutine(Steps(journal, 3), true);
  Watch(thrower);
  StepFrames(4);
  EXPECT_EQ(log.Count(engine::LogLevel::Exception, "task step failed"), 1);
  EXPECT_TRUE(endings.empty());
  EXPECT_FALSE(thrower->Running());
  EXPECT_EQ(journal, (Journal{"step1", "step2", "step3"}));
}

// Dropping one handler by its id leaves the one added after it in place. The awaiting routine goes
// on in frame 3, the same frame in which the awaited task finishes.
TEST_F(TaskRunner, UnsubscribedHandlerIsNotCalledAndRoutinesCanAwaitATask) {
  const Task task = CoroutineManager::CreateCoroutine(Steps(journal, 2), true);
  bool dropped = false;
  const auto id = task->Finished.Subscribe([&](bool) { dropped = true; });
  Watch(task);
  task->Finished.Unsubscribe(id);
  CoroutineManager::CreateCoroutine(AwaitsTask(task, journal), true);
  StepFrames(5);
  EXPECT_FALSE(dropped);
  EXPECT_EQ(endings, (std::vector<Ending>{{3, false}}));
  EXPECT_EQ(journal, (Journal{"step1", "step2", "awaited3"}));
}

}  // namespace
}  // namespace YieldTask
