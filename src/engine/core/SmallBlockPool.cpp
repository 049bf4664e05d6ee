#include "engine/core/SmallBlockPool.h"

#include <array>

namespace engine {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooling = false;
#else
constexpr bool kPooling = true;
#endif

constexpr std::size_t kClasses = SmallBlockPool::kLargest / SmallBlockPool::kGranule;

struct FreeBlock {
  FreeBlock* next;
};

// Set once a thread's lists are gone: blocks freed later (by static destructors) go to the heap.
thread_local bool listsGone = false;

// One free list per size class and thread; a thread's leftovers go back to the heap when it ends.
struct FreeLists {
  std::array<FreeBlock*, kClasses> heads{};
  ~FreeLists() {
    listsGone = true;
    for (std::size_t c = 0; c < kClasses; ++c) {
      while (FreeBlock* block = heads[c]) {
        heads[c] = block->next;
        ::operator delete(block, (c + 1) * SmallBlockPool::kGranule);
      }
    }
  }
};

thread_local FreeLists lists;

// 1..64 -> 0, 65..128 -> 1, ...
std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / SmallBlockPool::kGranule; }

}  // namespace

void* SmallBlockPool::Allocate(std::size_t size) {
  if (!kPooling || size > kLargest) return ::operator new(size);
  const std::size_t c = ClassOf(size);
  if (listsGone) return ::operator new((c + 1) * kGranule);
  if (FreeBlock* block = lists.heads[c]) {
    lists.heads[c] = block->next;
    return block;
  }
  return ::operator new((c + 1) * kGranule);
}

void SmallBlockPool::Free(void* block, std::size_t size) noexcept {
  if (!block) return;
  const std::size_t c = ClassOf(size);
  if (!kPooling || size > kLargest) {
    ::operator delete(block, size);
    return;
  }
  if (listsGone) {
    ::operator delete(block, (c + 1) * kGranule);
    return;
  }
  auto* free = static_cast<FreeBlock*>(block);
  free->next = lists.heads[c];
  lists.heads[c] = free;
}

}  // namespace engine
