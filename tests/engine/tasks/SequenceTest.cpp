// The sequence type driven by hand, the way the task runner drives an inner routine.
#include "engine/tasks/Sequence.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/tasks/NextFrame.h"
#include "engine/tasks/WaitForEndOfFrame.h"
#include "engine/tasks/WaitForSeconds.h"

namespace engine {
namespace {

using Kind = WaitInstruction::Kind;
using Journal = std::vector<std::string>;

// Two waits split the body into three steps, so the third Resume runs the last one and reports the
// end.
Sequence Steps(Journal& journal) {
  journal.push_back("a");
  co_await NextFrame{};
  journal.push_back("b");
  co_await WaitForSeconds(2.5f);
  journal.push_back("c");
}

Sequence Inner(Journal& journal) {
  journal.push_back("inner.1");
  co_await WaitForEndOfFrame{};
  journal.push_back("inner.2");
}

// Its steps do not line up with its own lines: one Resume can finish one Inner, run the code
// between and enter the second Inner up to its wait.
Sequence Outer(Journal& journal) {
  journal.push_back("outer.1");
  co_await Inner(journal);
  journal.push_back("outer.2");
  co_await Inner(journal);
  co_await NextFrame{};
  journal.push_back("outer.3");
}

Sequence Throws() {
  co_await NextFrame{};
  throw std::runtime_error("broken step");
}

// The later wait stands after the catch block because C++ does not allow co_await inside a
// handler.
Sequence CatchesNested(Journal& journal) {
  try {
    co_await Throws();
  } catch (const std::runtime_error& e) {
    journal.push_back(std::string("caught ") + e.what());
  }
  co_await NextFrame{};
  journal.push_back("after");
}

struct Tracker {
  explicit Tracker(bool& flag) : destroyed(flag) {}
  ~Tracker() { destroyed = true; }
  bool& destroyed;
};

// The tracker exists only once the first step has run, so a test must resume the routine before
// its flag can tell anything.
Sequence HoldsTracker(bool& destroyed) {
  Tracker tracker(destroyed);
  for (;;) co_await NextFrame{};
}

TEST(Sequence, ResumeRunsOneStepAndExposesTheWait) {
  Journal journal;
  Sequence s = Steps(journal);
  EXPECT_TRUE(journal.empty()) << "a routine does nothing until resumed";
  EXPECT_TRUE(s.Resume());
  EXPECT_EQ(s.PendingWait().kind, Kind::NextFrame);
  EXPECT_TRUE(s.Resume());
  EXPECT_EQ(s.PendingWait().kind, Kind::ScaledSeconds);
  EXPECT_DOUBLE_EQ(s.PendingWait().seconds, 2.5);
  EXPECT_FALSE(s.Resume());
  EXPECT_TRUE(s.Done());
  EXPECT_FALSE(s.Resume()) << "resuming an ended routine is harmless";
  EXPECT_EQ(journal, (Journal{"a", "b", "c"}));
}

TEST(Sequence, EmptySequenceIsDone) {
  Sequence s;
  EXPECT_TRUE(s.Done());
  EXPECT_FALSE(s.Resume());
  // With no routine behind it, PendingWait still answers, with a plain NextFrame wait.
  EXPECT_EQ(s.PendingWait().kind, Kind::NextFrame);
}

TEST(Sequence, NestedSequenceRunsInPlaceAndExposesItsOwnWaits) {
  Journal journal;
  Sequence s = Outer(journal);
  ASSERT_TRUE(s.Resume());
  EXPECT_EQ(journal, (Journal{"outer.1", "inner.1"})) << "the nested routine's first step is part of the same step";
  EXPECT_EQ(s.PendingWait().kind, Kind::EndOfFrame);
  ASSERT_TRUE(s.Resume());
  // This single step ran from inside the first Inner to the wait inside the second.
  EXPECT_EQ(journal, (Journal{"outer.1", "inner.1", "inner.2", "outer.2", "inner.1"}));
  ASSERT_TRUE(s.Resume());
  // The second Inner has ended, so the wait on show is now Outer's own.
  EXPECT_EQ(s.PendingWait().kind, Kind::NextFrame);
  EXPECT_FALSE(s.Resume());
  EXPECT_EQ(journal.back(), "outer.3");
}

TEST(Sequence, ExceptionComesOutOfResumeAndEndsTheRoutine) {
  Sequence s = Throws();
  ASSERT_TRUE(s.Resume());
  // The first Resume only reached the wait; the throw sits in the second step and passes to
  // whoever resumes.
  EXPECT_THROW(s.Resume(), std::runtime_error);
  EXPECT_TRUE(s.Done());
  EXPECT_FALSE(s.Resume());
}

TEST(Sequence, ExceptionOfNestedRoutineCanBeCaughtAtItsAwait) {
  Journal journal;
  Sequence s = CatchesNested(journal);
  ASSERT_TRUE(s.Resume());
  // The nested throw, the catch and the code up to the next wait all happen in this one step, so
  // Resume still returns true.
  ASSERT_TRUE(s.Resume());
  EXPECT_EQ(journal, (Journal{"caught broken step"}));
  EXPECT_FALSE(s.Resume());
  EXPECT_EQ(journal.back(), "after");
}

TEST(Sequence, DestroyingOrMovingOverASuspendedRoutineReleasesItsFrame) {
  bool first = false;
  bool second = false;
  {
    Sequence s = HoldsTracker(first);
    ASSERT_TRUE(s.Resume());
    // Move assignment must destroy the old frame at once, which runs the first tracker's
    // destructor.
    s = HoldsTracker(second);
    EXPECT_TRUE(first);
    Sequence moved = std::move(s);
    EXPECT_TRUE(s.Done());
    // The second routine has not run yet; this step builds its tracker, proving that the frame
    // moved over intact and is released only with its new holder.
    ASSERT_TRUE(moved.Resume());
    EXPECT_FALSE(second);
  }
  EXPECT_TRUE(second);
}

class OwnedSequence : public EngineTest {};

TEST_F(OwnedSequence, EndsWithoutAnotherStepOnceItsOwnerIsDestroyed) {
  GameObject* owner = GameObject::Create("owner");
  Journal journal;
  Sequence s = Steps(journal).WithOwner(owner);
  ASSERT_TRUE(s.Resume());
  EXPECT_TRUE(s.OwnerAlive());
  Destroy(owner);
  // The sequence was never given to the scheduler, so this frame only carries out the owner's
  // destruction and runs no step of the routine.
  Step();
  EXPECT_FALSE(s.OwnerAlive());
  EXPECT_TRUE(s.Done());
  EXPECT_FALSE(s.Resume());
  EXPECT_EQ(journal, (Journal{"a"}));
}

}  // namespace
}  // namespace engine
