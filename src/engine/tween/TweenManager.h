// Owns every tween and advances them once per frame in FrameStage::Sequences, by the scaled or the
// unscaled frame time. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Application;

// Leftover time carries over (a delay that ends mid-frame lets the tween move by the rest of that
// frame), completion callbacks run after the final value is set, and a tween whose target is
// destroyed ends without completing.
class TweenManager {
 public:
  static TweenManager& Current();

  // Drops every tween left from an earlier application and hooks into the frame of `app`.
  void Install(Application& app);

  TweenHandle Add(Tween tween);
  // The live tween a handle names, or null.
  Tween* Find(TweenHandle handle);
  const Tween* Find(TweenHandle handle) const;

  void Kill(TweenHandle handle, bool complete);
  // Kills every tween whose target is `target`; returns how many.
  int Kill(ObjectHandle target, bool complete);
  bool IsTweening(ObjectHandle target) const;
  int ActiveCount() const;
  void Clear();

  void Restart(TweenHandle handle, bool includeDelay);
  void Rewind(TweenHandle handle);
  void Play(TweenHandle handle, bool backwards);

  // One frame of every tween; the application calls it through the installed hook.
  void Advance();

 private:
  void AdvanceOne(std::uint32_t index);
  void Finish(std::uint32_t index, bool forward);
  void Complete(std::uint32_t index);
  // A setter or callback threw: logged, and that tween ends; the others go on.
  void Fail(std::uint32_t index, const char* what);
  void End(std::uint32_t index);
  void Reclaim();
  // Calls a tween's callback without holding on to its slot, which the callback may change.
  void Call(std::uint32_t index, std::function<void()> Tween::*callback);

  std::deque<Tween> tweens = std::deque<Tween>(1);  // slot 0 stays empty; a deque keeps slots in place
  std::vector<std::uint32_t> order;                  // live slots in creation order
  std::vector<std::uint32_t> ended;
  std::vector<std::uint32_t> freeSlots;
  std::vector<Tween> released;
};

}  // namespace engine
