// Counts the heap allocations made on the threads that asked for it (the game's main thread),
// never on the voxel workers or the driver's threads, and can print where the next few happen.
// Every operator new and every C malloc, calloc, realloc and aligned allocation of the process
// is seen; under the address sanitizer, which owns the C allocator, only operator new is.
// Allocations the GL driver makes for itself inside a GL call (its code called the allocator,
// directly or through the runtime and libraries it uses) are counted apart, once
// SeparateGlDriver has been told the driver is loaded.
#pragma once

#include <cstdint>

namespace bench {

class MainThreadAllocations {
 public:
  // Counts this thread's allocations from now until Stop(); other threads are never counted.
  static void Start();
  static void Stop();
  // Allocations counted since the program began, the GL driver's own left out.
  static std::int64_t Count();
  // The GL driver's own allocations counted since the program began.
  static std::int64_t DriverCount();
  // Tells the driver's code apart from now on: call once a GL context exists. Returns how many
  // of the loaded objects were taken for the driver (Mesa's, its LLVM and GL dispatch).
  static int SeparateGlDriver();
  // Writes a backtrace of each of the next `count` counted allocations to stderr.
  static void TraceNext(int count);
  // How many steady-state allocations to trace: BATTLE_ALLOC_TRACE=N in the environment, else 0.
  static int TraceRequested();
};

}  // namespace bench
