#include "battle/MainThreadAllocations.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialised, so reading them inside operator new needs no thread-local set-up.
thread_local bool counting = false;
thread_local bool tracing = false;  // set while a backtrace is taken, which may allocate itself
std::atomic<std::int64_t> counted{0};
std::atomic<int> tracesLeft{0};

void Trace() {
  if (tracing || tracesLeft.load(std::memory_order_relaxed) <= 0) return;
  tracing = true;
  const int left = tracesLeft.fetch_sub(1, std::memory_order_relaxed);
  if (left > 0) {
    void* frames[32];
    const int depth = backtrace(frames, 32);
    static constexpr char kHeader[] = "-- main-thread allocation:\n";
    if (write(STDERR_FILENO, kHeader, sizeof kHeader - 1) < 0) {
      tracing = false;
      return;
    }
    backtrace_symbols_fd(frames, depth, STDERR_FILENO);
  }
  tracing = false;
}

void Note() {
  if (!counting) return;
  counted.fetch_add(1, std::memory_order_relaxed);
  Trace();
}

void* Allocate(std::size_t size) {
  Note();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  Note();
  const auto align = static_cast<std::size_t>(alignment);
  const std::size_t rounded = (size + align - 1) / align * align;
  if (void* p = std::aligned_alloc(align, rounded == 0 ? align : rounded)) return p;
  throw std::bad_alloc();
}

}  // namespace

namespace bench {

void MainThreadAllocations::Start() { counting = true; }
void MainThreadAllocations::Stop() { counting = false; }
std::int64_t MainThreadAllocations::Count() { return counted.load(std::memory_order_relaxed); }
void MainThreadAllocations::TraceNext(int count) { tracesLeft.store(count, std::memory_order_relaxed); }

}  // namespace bench

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  Note();
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
