// Plays an animator controller on its object: starts in the default state, follows transitions
// on triggers and at exit times, samples the current state's clip onto the object and its named
// children, and tells the states' behaviours about every enter and exit. It advances once a
// frame after Update (the animator system), in scaled time unless told otherwise. Deactivating
// the object resets it: triggers are cleared and the default state is entered again on the first
// frame after reactivation, with fresh behaviour instances; no exit is told for the state that
// was playing when the object went inactive.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Animator : public Component {
 public:
  enum class UpdateMode { Normal, UnscaledTime };

  std::shared_ptr<const AnimatorController> controller;  // none: the animator does nothing
  float speed = 1.0f;                                    // multiplies every state's speed
  UpdateMode updateMode = UpdateMode::Normal;            // Normal follows the game's time scale

  // Sets a trigger until a transition consumes it; unknown names are logged and ignored.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;
  // Switches to the state now (exit and enter are told at once), at a normalized time.
  void Play(std::string_view stateName, float normalizedTime = 0.0f);

  // Empty until the animator has started (the first frame after activation).
  std::string_view GetCurrentStateName() const;
  bool IsInState(std::string_view stateName) const;
  float GetNormalizedTime() const;
  AnimatorStateInfo GetCurrentStateInfo() const;

  // The behaviours of type T of every state, as instantiated for the current activation.
  template <class T>
  std::vector<T*> GetBehaviours() {
    SyncController();
    std::vector<T*> out;
    for (const auto& perState : behaviours) {
      for (const auto& b : perState) {
        if (auto* typed = dynamic_cast<T*>(b.get())) out.push_back(typed);
      }
    }
    return out;
  }

  // Advances the state machine by `deltaTime` seconds (the animator system calls it each frame).
  void Tick(float deltaTime);

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Binding {
    Ref<Transform> target;
    std::vector<size_t> tracks;  // indices into the clip's tracks
  };
  struct Choice {
    int state = -1;
    float startTime = 0.0f;
  };

  const AnimatorState* CurrentState() const;
  float Length(int state) const;
  AnimatorStateInfo InfoFor(int state) const;
  void Reset();
  void SyncController();
  // Switches state and tells exit and enter; returns false when a behaviour moved the animator
  // on meanwhile (Play, deactivation), so the caller stops.
  bool ChangeState(int next, float startTime);
  bool Notify(int state, bool enter, const AnimatorStateInfo& info, std::uint64_t expected);
  Choice ChooseTransition();
  bool Satisfied(const AnimatorTransition& t, float normalizedTime) const;
  void ResolveBindings();
  void Sample();

  int current = -1;
  float stateTime = 0.0f;  // seconds into the current state's clip, not wrapped for loops
  std::vector<std::string> setTriggers;
  std::uint64_t serial = 0;  // bumped by every state change and reset
  const AnimatorController* runningFor = nullptr;
  std::vector<std::vector<std::shared_ptr<StateMachineBehaviour>>> behaviours;  // per state
  bool behavioursFresh = false;
  std::vector<Binding> bindings;
};

}  // namespace engine
