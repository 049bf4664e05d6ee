// Counts the heap allocations made through operator new on the threads that asked for it (the
// game's main thread), never on the voxel workers, and can print where the next few happen.
#pragma once

#include <cstdint>

namespace bench {

class MainThreadAllocations {
 public:
  // Counts this thread's allocations from now until Stop(); other threads are never counted.
  static void Start();
  static void Stop();
  // Allocations counted since the program began.
  static std::int64_t Count();
  // Writes a backtrace of each of the next `count` counted allocations to stderr.
  static void TraceNext(int count);
};

}  // namespace bench
