#include "engine/core/SmallBlockPool.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace engine {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooling = false;
#else
constexpr bool kPooling = true;
#endif

constexpr std::size_t kClasses = SmallBlockPool::kLargest / SmallBlockPool::kGranule;
// A class that runs dry gets a slab of this many bytes at once, so a game whose peak number of
// routines creeps up a little does not allocate again for every new one.
constexpr std::size_t kSlabBytes = 64 * 1024;
constexpr std::size_t kMinSlabBlocks = 8;

struct FreeBlock {
  FreeBlock* next;
};

// One free list per size class and thread. Slabs are never returned: the lists keep every block
// for reuse, and a block may still be in use when its thread's statics are torn down.
thread_local std::array<FreeBlock*, kClasses> heads{};
std::atomic<int> slabsCarved{0};

// 1..64 -> 0, 65..128 -> 1, ...
std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / SmallBlockPool::kGranule; }

FreeBlock* CarveSlab(std::size_t blockSize) {
  const std::size_t count = std::max(kMinSlabBlocks, kSlabBytes / blockSize);
  auto* slab = static_cast<unsigned char*>(::operator new(count * blockSize));
  slabsCarved.fetch_add(1, std::memory_order_relaxed);
  FreeBlock* first = nullptr;
  for (std::size_t i = count; i-- > 0;) {
    auto* block = reinterpret_cast<FreeBlock*>(slab + i * blockSize);
    block->next = first;
    first = block;
  }
  return first;
}

}  // namespace

void* SmallBlockPool::Allocate(std::size_t size) {
  if (!kPooling || size > kLargest) return ::operator new(size);
  FreeBlock*& head = heads[ClassOf(size)];
  if (!head) head = CarveSlab((ClassOf(size) + 1) * kGranule);
  FreeBlock* block = head;
  head = block->next;
  return block;
}

int SmallBlockPool::SlabCount() { return slabsCarved.load(std::memory_order_relaxed); }

void SmallBlockPool::Free(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (!kPooling || size > kLargest) {
    ::operator delete(block, size);
    return;
  }
  FreeBlock*& head = heads[ClassOf(size)];
  auto* free = static_cast<FreeBlock*>(block);
  free->next = head;
  head = free;
}

}  // namespace engine
