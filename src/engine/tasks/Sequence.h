// A routine written as a C++20 coroutine that runs a step, awaits a wait or a nested Sequence, and
// goes on. It owns its frame and advances one step per Resume(), so a scheduler or another routine
// can drive it.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/SmallBlockPool.h"
#include "engine/tasks/WaitInstruction.h"

namespace engine {

// Awaitable: NextFrame, WaitForSeconds, WaitForSecondsRealtime, WaitForEndOfFrame, a SequenceHandle
// (until that sequence ends), any WaitSource, and another Sequence (run in place, its first step at
// once). Pass what a routine needs as parameters, which live in the frame; a coroutine lambda must
// not capture by reference. Tie a member routine to its object with WithOwner.
class Sequence {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  Sequence(Sequence&& other) noexcept : handle(std::exchange(other.handle, nullptr)) {}
  Sequence& operator=(Sequence&& other) noexcept;
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence();

  // Runs the routine up to its next wait; a nested sequence it awaits starts in the same call.
  // False once the routine has ended (or when there is none). An exception the routine lets out
  // comes out of here, and the routine then counts as ended.
  bool Resume();
  // No routine, it ran to its end, or its owner is gone.
  bool Done() const;
  // The wait of the innermost sequence being run (next frame when there is none).
  WaitInstruction PendingWait() const;

  // Ties the routine to an object: once the object is destroyed the routine ends without running
  // another step, so a member routine never touches a dead component. A null owner counts as gone.
  Sequence&& WithOwner(const Object* owner) &&;
  bool OwnerAlive() const;

 private:
  template <class W>
  struct WaitAwaiter;
  struct NestedAwaiter;

  explicit Sequence(Handle h) : handle(h) {}
  static bool Advance(Handle h);

  Handle handle;
};

template <class W>
struct Sequence::WaitAwaiter {
  W source;  // kept in the frame, so an instruction may point into it while suspended
  bool await_ready() const noexcept { return false; }
  void await_suspend(Handle h) noexcept;
  void await_resume() const noexcept {}
};

struct Sequence::NestedAwaiter {
  Sequence owned;              // a nested routine handed over by value
  Sequence* borrowed = nullptr;  // or one that lives elsewhere
  promise_type* parent = nullptr;

  Sequence& Target() { return borrowed ? *borrowed : owned; }
  bool await_ready() { return Target().Done(); }
  void await_suspend(Handle h) noexcept;
  // Rethrows what the nested routine threw, so the awaiting routine may catch it.
  void await_resume();
};

struct Sequence::promise_type {
  WaitInstruction wait;
  Sequence* nested = nullptr;  // run in place of this routine until it ends
  std::exception_ptr error;
  std::exception_ptr nestedError;
  ObjectHandle owner;
  bool owned = false;
  bool finished = false;

  // Frames are recycled: routines start with strikes and spawns, many a second.
  static void* operator new(std::size_t size) { return SmallBlockPool::Allocate(size); }
  static void operator delete(void* frame, std::size_t size) noexcept { SmallBlockPool::Free(frame, size); }

  Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception() noexcept { error = std::current_exception(); }

  template <WaitSource W>
  WaitAwaiter<W> await_transform(const W& source) {
    return WaitAwaiter<W>{source};
  }
  NestedAwaiter await_transform(Sequence&& routine) { return NestedAwaiter{std::move(routine)}; }
  NestedAwaiter await_transform(Sequence& routine) { return NestedAwaiter{Sequence(), &routine}; }
};

template <class W>
void Sequence::WaitAwaiter<W>::await_suspend(Handle h) noexcept {
  h.promise().wait = source.Instruction();
}

}  // namespace engine
