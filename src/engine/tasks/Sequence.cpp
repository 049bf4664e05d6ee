/*
 * Drives coroutines one step per Resume. Awaiting another routine records it in the parent's
 * promise, and Advance then runs it in the parent's place, continuing the parent in the same call
 * once it ends.
 */
#include "engine/tasks/Sequence.h"

namespace engine {
namespace {

bool Alive(ObjectHandle handle) { return Object::Resolve(handle) != nullptr; }

}  // namespace

Sequence& Sequence::operator=(Sequence&& other) noexcept {
  if (this != &other) {
    if (handle) handle.destroy();
    handle = std::exchange(other.handle, nullptr);
  }
  return *this;
}

Sequence::~Sequence() {
  if (handle) handle.destroy();
}

bool Sequence::Resume() {
  // Only the handle is used from here on: a scheduler may move this object while the routine runs.
  return handle ? Advance(handle) : false;
}

bool Sequence::Advance(Handle h) {
  promise_type& p = h.promise();
  if (p.finished) return false;
  // Checked before the nested routine too, so a dead owner stops everything this routine awaits.
  if (p.owned && !Alive(p.owner)) {
    p.finished = true;
    return false;
  }
  for (;;) {
    if (p.nested) {
      bool more = false;
      try {
        more = p.nested->Resume();
      } catch (...) {
        // Held until h resumes, so that await_resume throws it inside the awaiting routine.
        p.nestedError = std::current_exception();
      }
      if (more) return true;
      // Cleared before h runs, since resuming destroys an owned nested routine and may set a new
      // one.
      p.nested = nullptr;
    }
    h.resume();
    if (h.done()) {
      p.finished = true;
      if (p.error) std::rethrow_exception(std::exchange(p.error, nullptr));
      return false;
    }
    if (!p.nested) return true;
    // The step ended by awaiting a nested routine: its first step belongs to this same step.
  }
}

bool Sequence::Done() const {
  if (!handle) return true;
  const promise_type& p = handle.promise();
  return p.finished || (p.owned && !Alive(p.owner));
}

WaitInstruction Sequence::PendingWait() const {
  if (!handle) return {};
  const promise_type& p = handle.promise();
  return p.nested ? p.nested->PendingWait() : p.wait;
}

Sequence&& Sequence::WithOwner(const Object* owner) && {
  if (handle) {
    handle.promise().owner = owner ? owner->Handle() : ObjectHandle{};
    // Set even for a null owner, which must count as gone rather than as no owner.
    handle.promise().owned = true;
  }
  return std::move(*this);
}

bool Sequence::OwnerAlive() const {
  if (!handle) return true;
  const promise_type& p = handle.promise();
  return !p.owned || Alive(p.owner);
}

void Sequence::NestedAwaiter::await_suspend(Handle h) noexcept {
  parent = &h.promise();
  parent->nested = &Target();
}

void Sequence::NestedAwaiter::await_resume() {
  // parent stays null when await_ready found the routine already done, since await_suspend never
  // ran.
  if (parent && parent->nestedError) std::rethrow_exception(std::exchange(parent->nestedError, nullptr));
}

}  // namespace engine
