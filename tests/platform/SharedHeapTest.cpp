// Threads that allocate at the same time share the one C heap once it is asked for: with an
// arena per thread, each would keep holes that the others cannot fill. Each test runs in a
// process of its own, so no arena made by an earlier test is counted.
#include "platform/SharedHeap.h"

#include <gtest/gtest.h>

#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {
namespace {

#if defined(__GLIBC__)
// malloc_info writes one <heap> element per arena.
int Arenas() {
  char* text = nullptr;
  std::size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  if (!out) return -1;
  malloc_info(0, out);
  std::fclose(out);
  const std::string info(text, size);
  std::free(text);
  int arenas = 0;
  for (std::size_t at = info.find("<heap nr="); at != std::string::npos; at = info.find("<heap nr=", at + 1)) ++arenas;
  return arenas;
}
#endif

TEST(SharedHeap, ThreadsAllocatingTogetherUseOneArena) {
#if !defined(__GLIBC__)
  GTEST_SKIP() << "arenas are the GNU C library's";
#else
  ShareOneHeap();
  constexpr int kThreads = 4;
  std::barrier together(kThreads + 1);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&together] {
      // A thread's first allocation picks its arena; all of them are held at once.
      char* volatile block = static_cast<char*>(std::malloc(4096));
      block[0] = 1;
      together.arrive_and_wait();
      std::free(block);
    });
  }
  together.arrive_and_wait();
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(Arenas(), 1);
#endif
}

}  // namespace
}  // namespace platform
