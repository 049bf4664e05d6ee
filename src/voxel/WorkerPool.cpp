/*
 * Runs submitted jobs on a fixed set of threads, or inside WaitIdle when there are none. Submit
 * queues a job in a growing ring buffer under the mutex and wakes one worker, which takes the
 * oldest job and runs it unlocked. WaitIdle returns once the queue is empty and no job is running.
 * Destruction lets running jobs finish but drops those still queued.
 */
#include "voxel/WorkerPool.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#if defined(__linux__)
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace voxel {

WorkerPool::WorkerPool(int workers) {
  const int count = workers < 0 ? DefaultWorkerCount() : workers;
  threads.reserve(count);
  for (int i = 0; i < count; ++i) threads.emplace_back([this] { WorkerLoop(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  for (std::thread& t : threads) t.join();
}

int WorkerPool::DefaultWorkerCount() { return WorkerCountFor(UsableCores()); }

int WorkerPool::WorkerCountFor(int cores) { return std::clamp(cores - 1, 2, 8); }

int WorkerPool::UsableCores() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  // Counts the cores this thread may run on, which can be fewer than the machine has; on failure
  // the hardware count below serves.
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
#endif
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void WorkerPool::Submit(Job job) {
  {
    std::lock_guard lock(mutex);
    Push(std::move(job));
  }
  wake.notify_one();
}

void WorkerPool::Push(Job job) {
  if (queued == ring.size()) {
    std::vector<Job> grown(std::max<std::size_t>(16, ring.size() * 2));
    // Unrolls the ring so the oldest job lands at 0: with 16 slots and head 5, slot 5 moves to 0
    // and slot 4 to 15. An empty ring skips the loop, so the modulo never sees zero.
    for (std::size_t i = 0; i < queued; ++i) grown[i] = std::move(ring[(head + i) % ring.size()]);
    ring = std::move(grown);
    head = 0;
  }
  ring[(head + queued) % ring.size()] = std::move(job);
  ++queued;
}

WorkerPool::Job WorkerPool::Pop() {
  Job job = std::move(ring[head]);
  ring[head] = nullptr;
  head = (head + 1) % ring.size();
  --queued;
  return job;
}

void WorkerPool::RunQueued() {
  while (true) {
    Job job;
    {
      std::lock_guard lock(mutex);
      if (QueueEmpty()) return;
      job = Pop();
    }
    job();
  }
}

void WorkerPool::WaitIdle() {
  if (threads.empty()) {
    RunQueued();
    return;
  }
  std::unique_lock lock(mutex);
  idle.wait(lock, [this] { return QueueEmpty() && running == 0; });
}

void WorkerPool::LowerPriority() {
#if defined(__linux__)
  // Only this thread: on Linux a thread id names the thread alone, and a new thread starts at
  // its creator's nice. Failing leaves it as it was.
  const auto self = static_cast<id_t>(gettid());
  // A nice value of -1 is a valid result, so only errno tells it from a failure.
  errno = 0;
  const int inherited = getpriority(PRIO_PROCESS, self);
  if (errno == 0) setpriority(PRIO_PROCESS, self, std::min(inherited + kWorkerNice, kNicest));
#endif
}

void WorkerPool::WorkerLoop() {
  LowerPriority();
  std::unique_lock lock(mutex);
  while (true) {
    wake.wait(lock, [this] { return stopping || !QueueEmpty(); });
    if (stopping) return;
    Job job = Pop();
    // Counted under the same lock as the Pop, so WaitIdle cannot see an empty queue while a job is
    // held but not yet counted.
    ++running;
    lock.unlock();
    job();
    lock.lock();
    --running;
    if (QueueEmpty() && running == 0) {
      idle.notify_all();
      if (TrimDue()) {
        // Trimming can be slow, so submitters are not kept waiting; the loop then tests the queue
        // afresh.
        lock.unlock();
        ReturnFreedMemory();
        lock.lock();
      }
    }
  }
}

bool WorkerPool::TrimDue() {
  const Clock::time_point now = Clock::now();
  if (now - lastTrim < kTrimInterval) return false;
  lastTrim = now;
  return true;
}

void WorkerPool::ReturnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace voxel
