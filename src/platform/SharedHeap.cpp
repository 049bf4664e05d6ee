#include "platform/SharedHeap.h"

#include <cstdlib>  // names the C library (__GLIBC__) before it is asked about

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void ShareOneHeap() {
#if defined(__GLIBC__)
  // Each thread still keeps a small cache of its own, so the lock is rarely taken.
  mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace platform
