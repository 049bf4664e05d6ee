/*
 * Advances tweens held in slots and runs their callbacks. Each frame Advance walks the slots in
 * order, and AdvanceOne spends the frame time on the delay first and on the position after that.
 * Setters and callbacks can call back into the manager, so ending a tween only marks its slot and
 * raises its generation; Reclaim empties such slots later and offers them to Add. Finish, Complete
 * and Call compare the generation after running outside code, before they touch the tween again.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Frame deltas are floats summed in doubles: an end within this much of a frame ends on that frame.
constexpr double kClockTolerance = 1e-5;
// Room for this many entries before the lists have to grow.
constexpr size_t kReserved = 256;

}  // namespace

TweenManager& TweenManager::Current() {
  static TweenManager manager;
  return manager;
}

void TweenManager::Install(Application& app) {
  Clear();
  order.reserve(kReserved);
  ended.reserve(kReserved);
  freeSlots.reserve(kReserved);
  released.reserve(kReserved);
  // A captureless hook: copying it each frame allocates nothing.
  app.AddHook(FrameStage::Sequences, [] { Current().Advance(); });
}

TweenHandle TweenManager::Add(Tween tween) {
  std::uint32_t index;
  if (freeSlots.empty()) {
    index = static_cast<std::uint32_t>(tweens.size());
    tweens.emplace_back();
  } else {
    index = freeSlots.back();
    freeSlots.pop_back();
  }
  // The slot's generation must survive the overwrite, or handles to its earlier tweens could match
  // again.
  const std::uint32_t generation = tweens[index].generation;
  Tween& t = tweens[index] = std::move(tween);
  t.generation = generation;
  t.alive = true;
  t.playing = true;
  t.playFrame = Time::FrameCount();
  t.delay = std::max(0.0, t.delay);
  // A speed-based tween holds a speed here, so it is left as given.
  if (!t.speedBased) t.duration = std::max(0.0, t.duration);
  order.push_back(index);
  return {index, generation};
}

Tween* TweenManager::Find(TweenHandle handle) {
  const std::uint32_t index = handle.Index();
  // Index 0 is a default handle. For other slots the generation decides: a handle with generation
  // 4 stops matching once End raises the slot to 5, even after a new tween moves in.
  if (index == 0 || index >= tweens.size()) return nullptr;
  Tween& t = tweens[index];
  return t.alive && t.generation == handle.Generation() ? &t : nullptr;
}

const Tween* TweenManager::Find(TweenHandle handle) const { return const_cast<TweenManager*>(this)->Find(handle); }

void TweenManager::Kill(TweenHandle handle, bool complete) {
  if (!Find(handle)) return;
  if (complete) {
    Complete(handle.Index());
  } else {
    End(handle.Index());
  }
}

int TweenManager::Kill(ObjectHandle target, bool complete) {
  int killed = 0;
  // The count is taken first, so tweens that a completion callback adds for the same target are
  // not killed as well.
  const size_t count = order.size();
  for (size_t i = 0; i < count; ++i) {
    const std::uint32_t index = order[i];
    const Tween& t = tweens[index];
    if (!t.alive || !t.hasTarget || !(t.target == target)) continue;
    ++killed;
    if (complete) {
      Complete(index);
    } else {
      End(index);
    }
  }
  return killed;
}

// A paused tween does not count, but one still waiting out its delay does.
bool TweenManager::IsTweening(ObjectHandle target) const {
  return std::any_of(order.begin(), order.end(), [&](std::uint32_t index) {
    const Tween& t = tweens[index];
    return t.alive && t.playing && t.hasTarget && t.target == target;
  });
}

int TweenManager::ActiveCount() const {
  return static_cast<int>(std::count_if(order.begin(), order.end(), [&](std::uint32_t i) { return tweens[i].alive; }));
}

void TweenManager::Clear() {
  for (std::uint32_t index : order) {
    if (tweens[index].alive) End(index);
  }
  Reclaim();
}

void TweenManager::Restart(TweenHandle handle, bool includeDelay) {
  Tween* t = Find(handle);
  if (!t) return;
  t->position = 0;
  // Marking the whole delay as elapsed makes AdvanceOne skip the wait.
  t->delayElapsed = includeDelay ? 0.0 : t->delay;
  t->backwards = false;
  t->playing = true;
  t->playFrame = Time::FrameCount();
  // Without a start or a given from value there is no start value to write yet.
  if ((t->started || t->hasFrom) && t->TargetAlive()) t->ApplyProgress(0);
}

void TweenManager::Rewind(TweenHandle handle) {
  Tween* t = Find(handle);
  if (!t) return;
  // Read before the position is cleared: a tween still in its delay has not moved, so rewinding it
  // raises no callback.
  const bool moved = t->position > 0;
  t->position = 0;
  t->delayElapsed = 0;
  t->backwards = false;
  t->playing = false;
  if ((t->started || t->hasFrom) && t->TargetAlive()) t->ApplyProgress(0);
  // Looked up again because applying the start value can run a setter that kills the tween.
  if (moved && Find(handle)) Call(handle.Index(), &Tween::onRewind);
}

void TweenManager::Play(TweenHandle handle, bool backwards) {
  Tween* t = Find(handle);
  if (!t) return;
  t->backwards = backwards;
  t->playFrame = Time::FrameCount();
  // Nothing to play over: backwards from the start, or forward from the end.
  const bool atStart = !t->started || t->position <= 0;
  // A tween that has not started is never at its end, so even one with zero duration still plays
  // forward and completes.
  const bool atEnd = t->started && t->position >= t->duration;
  t->playing = backwards ? !atStart : !atEnd;
}

void TweenManager::Advance() {
  // Tweens made during the pass (by callbacks) move from the next frame.
  const size_t count = order.size();
  for (size_t i = 0; i < count; ++i) {
    const std::uint32_t index = order[i];
    try {
      AdvanceOne(index);
    } catch (const std::exception& e) {
      Fail(index, e.what());
    } catch (...) {
      Fail(index, "unknown exception");
    }
  }
  // Runs after the loop, because removing entries from the order would shift those still to be
  // visited.
  Reclaim();
}

void TweenManager::AdvanceOne(std::uint32_t index) {
  Tween& t = tweens[index];
  if (!t.alive) return;
  // Tested before the playing flag, so a paused tween also ends when its target is gone.
  if (!t.TargetAlive()) {
    End(index);
    return;
  }
  // A tween added, restarted or played during this frame waits for the next one.
  if (!t.playing || t.playFrame == Time::FrameCount()) return;
  double remaining = t.unscaled ? Time::UnscaledDeltaTime() : Time::DeltaTime();
  if (!t.backwards && t.delayElapsed < t.delay) {
    const double wait = t.delay - t.delayElapsed;
    if (remaining + kClockTolerance < wait) {
      t.delayElapsed += remaining;
      return;
    }
    t.delayElapsed = t.delay;
    // With a delay of 0.05, 0.04 elapsed and a frame of 0.016, the wait is 0.01 and the tween
    // moves by the remaining 0.006.
    remaining = std::max(0.0, remaining - wait);
  }
  // Must come before the end test, since a speed-based tween gets its real duration on starting.
  if (!t.started) t.Startup();
  t.position += t.backwards ? -remaining : remaining;
  if (!t.backwards && t.position >= t.duration - kClockTolerance) {
    Finish(index, true);
  } else if (t.backwards && t.position <= kClockTolerance) {
    Finish(index, false);
  } else {
    // A forward tween of zero duration has already finished above, so it does not reach this
    // division.
    t.ApplyProgress(static_cast<float>(t.position / t.duration));
  }
}

void TweenManager::Finish(std::uint32_t index, bool forward) {
  Tween& t = tweens[index];
  const std::uint32_t generation = t.generation;
  // Cleared before the callback runs, so that a restart from inside it shows as playing again and
  // the tween is kept.
  t.playing = false;
  t.position = forward ? t.duration : 0.0;
  t.ApplyProgress(forward ? 1.0f : 0.0f);
  if (!t.alive || t.generation != generation) return;  // a setter killed it
  if (!forward) {
    Call(index, &Tween::onRewind);
    // Reaching the start does not end the tween, whatever autoKill says; it stays there, paused.
    return;
  }
  Call(index, &Tween::onComplete);
  // Unless the callback killed or restarted it.
  if (t.alive && t.generation == generation && t.autoKill && !t.playing) End(index);
}

// Unlike Finish, this ends the tween regardless of autoKill, even when the callback restarts it.
void TweenManager::Complete(std::uint32_t index) {
  Tween& t = tweens[index];
  if (!t.TargetAlive()) {
    End(index);
    return;
  }
  const std::uint32_t generation = t.generation;
  if (!t.started) t.Startup();
  t.playing = false;
  t.position = t.duration;
  t.ApplyProgress(1.0f);
  if (t.alive && t.generation == generation) Call(index, &Tween::onComplete);
  if (t.alive && t.generation == generation) End(index);
}

void TweenManager::Fail(std::uint32_t index, const char* what) {
  Log::Exception(std::string("A tween ended with an exception: ") + what);
  if (tweens[index].alive) End(index);
}

// Call only for a live slot. Ending one twice would list it twice as free, and two later tweens
// would share it. No callback runs here.
void TweenManager::End(std::uint32_t index) {
  Tween& t = tweens[index];
  t.alive = false;
  ++t.generation;
  ended.push_back(index);
}

void TweenManager::Call(std::uint32_t index, std::function<void()> Tween::*callback) {
  const std::uint32_t generation = tweens[index].generation;
  std::function<void()> fn = std::move(tweens[index].*callback);
  tweens[index].*callback = nullptr;
  if (fn) fn();
  Tween& t = tweens[index];
  // Put back so it can run again after a restart, unless the tween ended or the callback set a new
  // one.
  if (t.generation == generation && !(t.*callback)) t.*callback = std::move(fn);
}

void TweenManager::Reclaim() {
  if (ended.empty()) return;
  for (std::uint32_t index : ended) {
    Tween& slot = tweens[index];
    const std::uint32_t generation = slot.generation;
    released.push_back(std::move(slot));
    slot = Tween();
    slot.generation = generation;
    freeSlots.push_back(index);
  }
  ended.clear();
  std::erase_if(order, [this](std::uint32_t index) { return !tweens[index].alive; });
  // Callbacks die last: what they hold may make or kill tweens when it goes.
  released.clear();
}

}  // namespace engine
