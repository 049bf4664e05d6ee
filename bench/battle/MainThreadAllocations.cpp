#include "battle/MainThreadAllocations.h"

#include <execinfo.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// The C allocator is replaced by counting wrappers around glibc's own entry points, which need no
// symbol lookup (a dlsym from inside malloc would allocate and recurse). The sanitizer owns it
// instead when it is built in.
#if !defined(__SANITIZE_ADDRESS__)
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}
#endif

namespace {

// Constant-initialised, so reading them inside an allocation needs no thread-local set-up.
thread_local bool counting = false;
thread_local bool tracing = false;  // set while a backtrace is taken, which may allocate itself
std::atomic<std::int64_t> counted{0};
std::atomic<std::int64_t> driverCounted{0};
std::atomic<int> tracesLeft{0};

// Where the GL driver's code lies, written once before the driver's allocations are told apart.
struct CodeRange {
  std::uintptr_t begin = 0, end = 0;
};
constexpr int kMaxDriverRanges = 16;
CodeRange driverRanges[kMaxDriverRanges];
std::atomic<int> driverRangeCount{0};

bool InDriver(const void* caller) {
  const auto address = reinterpret_cast<std::uintptr_t>(caller);
  const int count = driverRangeCount.load(std::memory_order_acquire);
  for (int i = 0; i < count; ++i) {
    if (address >= driverRanges[i].begin && address < driverRanges[i].end) return true;
  }
  return false;
}

// The driver also allocates through the runtime and the libraries it uses (asprintf, std::string,
// zstd, the unwinder's frame registry), whose code may even be this program's own copy of it:
// an allocation whose few innermost callers include the driver's code is the driver's.
constexpr int kDriverFramesLookedAt = 8;
bool CalledThroughDriver() {
  if (driverRangeCount.load(std::memory_order_acquire) == 0) return false;
  tracing = true;  // the unwinder may allocate
  void* frames[kDriverFramesLookedAt];
  const int depth = backtrace(frames, kDriverFramesLookedAt);
  tracing = false;
  for (int i = 1; i < depth; ++i) {
    if (InDriver(frames[i])) return true;
  }
  return false;
}

bool IsDriverObject(const char* path) {
  for (const char* part : {"/dri/", "libgallium", "libLLVM", "libglapi", "libGLX_mesa", "libEGL_mesa"}) {
    if (std::strstr(path, part)) return true;
  }
  return false;
}

int AddDriverObject(dl_phdr_info* info, std::size_t, void*) {
  const int index = driverRangeCount.load(std::memory_order_relaxed);
  if (!info->dlpi_name || !IsDriverObject(info->dlpi_name) || index >= kMaxDriverRanges) return 0;
  CodeRange range{~std::uintptr_t{0}, 0};
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) continue;
    const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
    range.begin = std::min(range.begin, begin);
    range.end = std::max(range.end, begin + segment.p_memsz);
  }
  if (range.end == 0) return 0;
  driverRanges[index] = range;
  driverRangeCount.store(index + 1, std::memory_order_release);
  return 0;
}

void Trace() {
  if (tracesLeft.load(std::memory_order_relaxed) <= 0) return;
  tracing = true;
  const int left = tracesLeft.fetch_sub(1, std::memory_order_relaxed);
  if (left > 0) {
    void* frames[32];
    const int depth = backtrace(frames, 32);
    static constexpr char kHeader[] = "-- main-thread allocation:\n";
    if (write(STDERR_FILENO, kHeader, sizeof kHeader - 1) >= 0) backtrace_symbols_fd(frames, depth, STDERR_FILENO);
  }
  tracing = false;
}

// `caller` is the code that asked the allocator: it tells the driver's allocations apart.
void Note(const void* caller) {
  if (!counting || tracing) return;
  // The direct caller is looked at first: most of the driver's allocations need no unwinding.
  if (InDriver(caller) || CalledThroughDriver()) {
    driverCounted.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  counted.fetch_add(1, std::memory_order_relaxed);
  Trace();
}

// Operator new is counted once, for its own caller, and takes its memory from glibc directly.
void* Take(std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
  return std::malloc(size);
#else
  return __libc_malloc(size);
#endif
}

void* TakeAligned(std::size_t alignment, std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
  return std::aligned_alloc(alignment, size);
#else
  return __libc_memalign(alignment, size);
#endif
}

void* Allocate(std::size_t size, const void* caller) {
  Note(caller);
  if (void* p = Take(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment, const void* caller) {
  Note(caller);
  const auto align = static_cast<std::size_t>(alignment);
  const std::size_t rounded = (size + align - 1) / align * align;
  if (void* p = TakeAligned(align, rounded == 0 ? align : rounded)) return p;
  throw std::bad_alloc();
}

}  // namespace

namespace bench {

void MainThreadAllocations::Start() { counting = true; }
void MainThreadAllocations::Stop() { counting = false; }
std::int64_t MainThreadAllocations::Count() { return counted.load(std::memory_order_relaxed); }
std::int64_t MainThreadAllocations::DriverCount() { return driverCounted.load(std::memory_order_relaxed); }

int MainThreadAllocations::SeparateGlDriver() {
  if (driverRangeCount.load(std::memory_order_acquire) == 0) {
    // The unwinder loads on its first use: here, not inside a counted allocation.
    void* frame[1];
    backtrace(frame, 1);
    dl_iterate_phdr(AddDriverObject, nullptr);
  }
  return driverRangeCount.load(std::memory_order_acquire);
}
void MainThreadAllocations::TraceNext(int count) { tracesLeft.store(count, std::memory_order_relaxed); }

int MainThreadAllocations::TraceRequested() {
  const char* value = std::getenv("BATTLE_ALLOC_TRACE");
  return value ? std::atoi(value) : 0;
}

}  // namespace bench

#if !defined(__SANITIZE_ADDRESS__)
extern "C" {

void* malloc(std::size_t size) noexcept {
  Note(__builtin_return_address(0));
  return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
  Note(__builtin_return_address(0));
  return __libc_calloc(count, size);
}

void* realloc(void* p, std::size_t size) noexcept {
  Note(__builtin_return_address(0));
  return __libc_realloc(p, size);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
  Note(__builtin_return_address(0));
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  Note(__builtin_return_address(0));
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
  Note(__builtin_return_address(0));
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

}  // extern "C"
#endif

void* operator new(std::size_t size) { return Allocate(size, __builtin_return_address(0)); }
void* operator new[](std::size_t size) { return Allocate(size, __builtin_return_address(0)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  Note(__builtin_return_address(0));
  return Take(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  Note(__builtin_return_address(0));
  return Take(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment, __builtin_return_address(0));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment, __builtin_return_address(0));
}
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
