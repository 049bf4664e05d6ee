// Names a tween kept by the TweenManager; settings chain. Calls on a tween that is gone (completed,
// killed, or its target destroyed) do nothing, so holding a handle is always safe.
#pragma once

#include <cstdint>
#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/Ease.h"

namespace engine {

class Object;

class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(std::uint32_t slot, std::uint32_t slotGeneration) : index(slot), generation(slotGeneration) {}

  TweenHandle& SetEase(Ease ease);
  TweenHandle& SetDelay(float seconds);
  // The duration given at creation is a speed (units, or degrees for rotations, per second); the
  // duration becomes distance / speed when the tween starts.
  TweenHandle& SetSpeedBased(bool speedBased = true);
  // Unscaled time: the tween goes on while the game is paused or slowed down.
  TweenHandle& SetUpdate(bool unscaled);
  // Ties the tween to an object: Kill(target) finds it, and it dies with the object.
  TweenHandle& SetTarget(const Object* target);
  // Kept after completing forward, so it can be restarted or played backwards (default: killed).
  TweenHandle& SetAutoKill(bool autoKill);
  // Start value instead of the one read when the tween starts.
  TweenHandle& SetFrom(const glm::vec3& value);
  TweenHandle& SetFrom(const glm::quat& value);
  TweenHandle& SetFrom(float value);
  TweenHandle& OnComplete(std::function<void()> callback);
  // Called when backward play reaches the start, or on Rewind.
  TweenHandle& OnRewind(std::function<void()> callback);

  // Ends the tween; with `complete` it jumps to the end and calls OnComplete first.
  void Kill(bool complete = false) const;
  void Complete() const { Kill(true); }
  void Pause() const;
  // Goes on in the direction it last played.
  void Play() const;
  void PlayForward() const;
  void PlayBackwards() const;
  // Back to the start value, then plays forward (after the delay again when `includeDelay`).
  void Restart(bool includeDelay = true) const;
  // Back to the start value, paused.
  void Rewind() const;

  bool IsActive() const;
  bool IsPlaying() const;
  float Duration() const;
  float Delay() const;

  std::uint32_t Index() const { return index; }
  std::uint32_t Generation() const { return generation; }
  bool operator==(const TweenHandle&) const = default;

 private:
  std::uint32_t index = 0;  // 0 never names a tween
  std::uint32_t generation = 0;
};

}  // namespace engine
