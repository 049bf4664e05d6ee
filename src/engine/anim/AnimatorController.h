// The data an animator plays: named states, each with a clip, a speed, outgoing transitions and
// the behaviours attached to it; a default state; transitions from any state; the triggers.
// Plain data, shared by every animator that plays it (templates load it from JSON).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/StateMachineBehaviour.h"

namespace engine {

// A transition fires when its trigger is set (if it has one) and the source state has played to
// its exit time (if it has one); a transition needs at least one of the two.
struct AnimatorTransition {
  std::string to;                    // the destination state's name
  std::string trigger;               // empty: no trigger needed; a firing transition consumes it
  std::optional<float> exitTime;     // normalized time of the source state; none: any time
  bool canTransitionToSelf = false;  // transitions from any state: may restart the current state
};

using BehaviourFactory = std::function<std::unique_ptr<StateMachineBehaviour>()>;

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // none: animates nothing, normalized time is 1 at once
  float speed = 1.0f;
  std::vector<AnimatorTransition> transitions;  // checked in order
  std::vector<BehaviourFactory> behaviours;     // instantiated per animator and activation
};

struct AnimatorController {
  std::vector<AnimatorState> states;
  int defaultState = 0;                                // entered when the animator starts
  std::vector<AnimatorTransition> anyStateTransitions;  // checked before the current state's
  std::vector<std::string> triggers;                   // declared triggers

  // The index of the named state, or -1.
  int FindState(std::string_view name) const;
  // Declared, or used by a transition.
  bool HasTrigger(std::string_view name) const;
};

}  // namespace engine
