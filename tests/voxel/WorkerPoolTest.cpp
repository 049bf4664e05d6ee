#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "voxel/WorkerPool.h"

namespace voxel {
namespace {

TEST(WorkerPoolCount, FollowsTheCoresLeavingOneForTheMainThread) {
  struct Case {
    int cores;
    int workers;
  };
  const Case cases[] = {{1, 2}, {2, 2}, {3, 2}, {4, 3}, {5, 4}, {9, 8}, {16, 8}, {128, 8}};
  for (const Case& c : cases) {
    EXPECT_EQ(WorkerPool::WorkerCountFor(c.cores), c.workers) << c.cores << " cores";
  }
}

#if defined(__linux__)
// A run pinned to fewer cores than the machine has (a benchmark under taskset) gets the workers of
// its pinning, not of the machine.
TEST(WorkerPoolCount, CountsTheCoresThisProcessMayRunOn) {
  cpu_set_t before;
  CPU_ZERO(&before);
  ASSERT_EQ(sched_getaffinity(0, sizeof(before), &before), 0);
  int first = 0;
  while (!CPU_ISSET(first, &before)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
  const int pinned = WorkerPool::UsableCores();
  const int defaultCount = WorkerPool::DefaultWorkerCount();
  ASSERT_EQ(sched_setaffinity(0, sizeof(before), &before), 0);
  EXPECT_EQ(pinned, 1);
  EXPECT_EQ(defaultCount, 2);
  EXPECT_EQ(WorkerPool::UsableCores(), CPU_COUNT(&before));
}

// The frame's threads come first: every worker runs niced below the thread that made the pool,
// and the caller keeps its own priority.
TEST(WorkerPoolPriority, WorkersRunBelowTheThreadThatMadeThem) {
  const int caller = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  if (caller >= PRIO_MAX - 1) GTEST_SKIP() << "the test runs at the lowest priority already";
  std::mutex mutex;
  std::vector<int> seen;
  {
    WorkerPool pool(2);
    for (int i = 0; i < 8; ++i) {
      pool.Submit([&] {
        const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
        std::lock_guard lock(mutex);
        seen.push_back(nice);
      });
    }
    pool.WaitIdle();
  }
  ASSERT_EQ(seen.size(), 8u);
  for (int nice : seen) EXPECT_GT(nice, caller) << "a worker ran at the caller's priority or above";
  EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), caller);
}
#endif

}  // namespace
}  // namespace voxel
