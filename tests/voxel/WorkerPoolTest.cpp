#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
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
#endif

}  // namespace
}  // namespace voxel
