#include "voxel/WorkerPool.h"

#include <algorithm>
#include <utility>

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

int WorkerPool::DefaultWorkerCount() {
  const unsigned hw = std::thread::hardware_concurrency();
  return std::clamp(static_cast<int>(hw), 1, 2);
}

void WorkerPool::Submit(Job job) {
  {
    std::lock_guard lock(mutex);
    queue.push_back(std::move(job));
  }
  wake.notify_one();
}

void WorkerPool::RunQueued() {
  while (true) {
    Job job;
    {
      std::lock_guard lock(mutex);
      if (queue.empty()) return;
      job = std::move(queue.front());
      queue.pop_front();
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
  idle.wait(lock, [this] { return queue.empty() && running == 0; });
}

void WorkerPool::WorkerLoop() {
  std::unique_lock lock(mutex);
  while (true) {
    wake.wait(lock, [this] { return stopping || !queue.empty(); });
    if (stopping) return;
    Job job = std::move(queue.front());
    queue.pop_front();
    ++running;
    lock.unlock();
    job();
    lock.lock();
    --running;
    if (queue.empty() && running == 0) idle.notify_all();
  }
}

}  // namespace voxel
