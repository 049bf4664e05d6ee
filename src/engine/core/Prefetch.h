// Starts loading memory a query will read soon: trees of many chunks rarely stay in cache, so
// fetching every child a ray enters at once overlaps their misses.
#pragma once

#include <cstddef>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace engine {

template <typename T>
inline void Prefetch(const T* p) {
#if defined(__SSE2__)
  for (std::size_t line = 0; line < sizeof(T); line += 64) {
    _mm_prefetch(reinterpret_cast<const char*>(p) + line, _MM_HINT_T0);
  }
#else
  (void)p;
#endif
}

}  // namespace engine
