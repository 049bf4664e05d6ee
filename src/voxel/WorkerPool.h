// A small fixed pool of worker threads running queued jobs in submission order. A pool with
// no workers keeps its jobs until the owner runs them on its own thread, which makes the
// order of work fully controllable (tests step it frame by frame).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace voxel {

class WorkerPool {
 public:
  // Jobs whose captures are two pointers or less (and trivially copyable) are stored without
  // allocating.
  using Job = std::function<void()>;

  // A negative count takes DefaultWorkerCount().
  explicit WorkerPool(int workers);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // One thread per core this process may run on, less one for the main thread: at least 2 (a
  // small machine still overlaps a round with the frame), at most 8 (a round rarely has more
  // chunks to spread).
  static int DefaultWorkerCount();
  static int WorkerCountFor(int cores);
  // Cores the process may run on (its affinity, so a pinned run sees its pinning).
  static int UsableCores();
  int WorkerCount() const { return static_cast<int>(threads.size()); }

  void Submit(Job job);
  // Runs every queued job on the calling thread.
  void RunQueued();
  // Returns once no job is queued or running (a pool without workers runs them here).
  void WaitIdle();

 private:
  void WorkerLoop();
  // Workers yield the cores to the frame (the main thread and the GL driver's threads): a round
  // or a reduction fills the time a frame leaves idle rather than stretching the frame. Niced,
  // not idle-only, so a frame that never leaves time still lets the planet's holes go live.
  static void LowerPriority();
  static constexpr int kWorkerNice = 10;  // above the creating thread's
  static constexpr int kNicest = 19;
  // The queue is a ring that only grows, so steady submitting allocates nothing; call with the lock held.
  void Push(Job job);
  Job Pop();
  bool QueueEmpty() const { return queued == 0; }
  // Whether the pool, idle again, should hand freed memory back now; call with the lock held.
  bool TrimDue();
  // A round of chunk work frees far more than it keeps (samples gathered, meshes built and
  // swapped out, on the workers' own heaps and the main one), and the C heap keeps what is freed
  // for reuse: once in a while, when a round is done, the free pages go back to the system.
  static void ReturnFreedMemory();

  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kTrimInterval = std::chrono::seconds(2);

  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::vector<Job> ring;
  std::size_t head = 0;
  std::size_t queued = 0;
  int running = 0;
  bool stopping = false;
  Clock::time_point lastTrim{};
  std::vector<std::thread> threads;
};

}  // namespace voxel
