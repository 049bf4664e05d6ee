// The object-style task handle: starting on demand and forwarding Finished.
#include "util/YieldCoroutine.h"

#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/tasks/NextFrame.h"

namespace YieldTask {
namespace {

// Counts its starts, not its frames: the increment comes before the first wait. The counter is
// held by reference and must outlive the task.
engine::Sequence Counts(int& steps, int frames) {
  ++steps;
  for (int i = 0; i < frames; ++i) co_await engine::NextFrame{};
}

class YieldCoroutineTest : public engine::EngineTest {};

TEST_F(YieldCoroutineTest, WithoutAutoStartWaitsForStartThenRunsOnceAndForwardsFinished) {
  int steps = 0;
  // Empty until Finished fires, which tells no call at all from a call with false.
  std::optional<bool> manual;
  YieldCoroutine handle(Counts(steps, 1), false);
  handle.Finished.Subscribe([&](bool m) { manual = m; });
  StepFrames(3);
  EXPECT_EQ(steps, 0);
  EXPECT_FALSE(handle.Running());
  handle.Start();
  EXPECT_TRUE(handle.Running());
  // More frames than the single wait needs, so a second run would show in the count.
  StepFrames(5);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(manual, false);
}

TEST_F(YieldCoroutineTest, AutoStartRunsAtOnceAndStopIsForwardedAsManual) {
  int steps = 0;
  std::optional<bool> manual;
  YieldCoroutine handle(Counts(steps, 10), true);
  handle.Finished.Subscribe([&](bool m) { manual = m; });
  Step();
  handle.Pause();
  EXPECT_TRUE(handle.Paused());
  // Stopped while paused with most of its ten waits left, so the end can only come from Stop.
  handle.Stop();
  Step();
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(manual, true);
}

TEST_F(YieldCoroutineTest, HandleDestroyedBeforeTheTaskEndsIsNotCalledBack) {
  int steps = 0;
  auto handle = std::make_unique<YieldCoroutine>(Counts(steps, 2), true);
  bool called = false;
  handle->Finished.Subscribe([&](bool) { called = true; });
  Step();
  // One of the two waits is still ahead, so the handle goes before the task could end.
  handle.reset();
  StepFrames(4);
  EXPECT_EQ(steps, 1);
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace YieldTask
