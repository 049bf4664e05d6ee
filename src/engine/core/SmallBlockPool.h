// Recycles small heap blocks (coroutine frames, task states) on the thread that frees them, so a
// game that starts the same short routines again and again stops allocating once warm. Blocks
// come in 64-byte size classes up to kLargest, carved from slabs that are kept for the run;
// bigger ones pass straight through. Under AddressSanitizer every block passes through, so
// use-after-free stays visible.
#pragma once

#include <cstddef>
#include <new>

namespace engine {

class SmallBlockPool {
 public:
  static constexpr std::size_t kGranule = 64;
  static constexpr std::size_t kLargest = 2048;

  static void* Allocate(std::size_t size);
  // `size` must be the size the block was allocated with.
  static void Free(void* block, std::size_t size) noexcept;
  // Slabs taken from the heap so far, on all threads: it stops growing once the pool is warm.
  static int SlabCount();
};

// A standard allocator over the pool, for std::allocate_shared and containers of small nodes.
template <class T>
struct SmallBlockAllocator {
  using value_type = T;

  SmallBlockAllocator() = default;
  template <class U>
  SmallBlockAllocator(const SmallBlockAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) { return static_cast<T*>(SmallBlockPool::Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { SmallBlockPool::Free(p, n * sizeof(T)); }

  template <class U>
  bool operator==(const SmallBlockAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace engine
