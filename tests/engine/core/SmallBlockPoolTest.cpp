/*
 * Exercises a pool that serves small blocks by size class. One test keeps hundreds of blocks live
 * at once and reads their fill back; the other counts heap allocations across a free and a new
 * request. Free is given the size the block was requested with.
 */
#include "engine/core/SmallBlockPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/AllocationCounter.h"

namespace engine {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;  // every block goes to the heap, so the sanitizer sees misuse
#else
constexpr bool kPooled = true;
#endif

// Blocks of every class (and past the largest) hold their whole size without touching each other.
TEST(SmallBlockPool, BlocksKeepTheirContentsAndNeverOverlap) {
  const std::size_t sizes[] = {1, 63, 64, 65, 200, 1000, SmallBlockPool::kLargest, SmallBlockPool::kLargest + 1};
  struct Held {
    unsigned char* block;
    std::size_t size;
    unsigned char fill;
  };
  std::vector<Held> held;
  for (int round = 0; round < 50; ++round) {
    for (const std::size_t size : sizes) {
      auto* block = static_cast<unsigned char*>(SmallBlockPool::Allocate(size));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
      // The fill is the block's index modulo 256, so among the 400 blocks number 256 repeats the
      // fill of number 0, while blocks allocated one after another differ.
      const auto fill = static_cast<unsigned char>(held.size());
      std::memset(block, fill, size);
      held.push_back({block, size, fill});
    }
  }
  for (const Held& h : held) {
    for (std::size_t i = 0; i < h.size; ++i) ASSERT_EQ(h.block[i], h.fill) << "size " << h.size;
  }
  for (const Held& h : held) SmallBlockPool::Free(h.block, h.size);
}

TEST(SmallBlockPool, AFreedBlockServesTheNextRequestOfItsClassWithoutTheHeap) {
  if (!kPooled) GTEST_SKIP() << "blocks pass straight to the heap under the address sanitizer";
  // The first request may need the heap, so one block is taken and returned before counting
  // starts.
  void* warm = SmallBlockPool::Allocate(300);
  SmallBlockPool::Free(warm, 300);
  const std::int64_t before = testing::AllocationCount();
  void* first = SmallBlockPool::Allocate(300);
  SmallBlockPool::Free(first, 300);
  // With 64-byte classes, 290 and 300 both round up to 320.
  void* again = SmallBlockPool::Allocate(290);  // same 64-byte class
  EXPECT_EQ(again, first);
  SmallBlockPool::Free(again, 290);
  EXPECT_EQ(testing::AllocationCount() - before, 0);
}

}  // namespace
}  // namespace engine
