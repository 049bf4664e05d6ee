/*
 * Looks up states and triggers by exact name, scanning the controller's lists in order.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

namespace engine {

int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i) {
    // If two states share a name, the first one is found.
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

bool AnimatorController::HasTrigger(std::string_view name) const {
  if (std::find(triggers.begin(), triggers.end(), name) != triggers.end()) return true;
  auto uses = [name](const AnimatorTransition& t) { return t.trigger == name; };
  if (std::any_of(anyStateTransitions.begin(), anyStateTransitions.end(), uses)) return true;
  // A trigger used only by a state that is not playing still counts, so SetTrigger can store it
  // until that state is reached.
  return std::any_of(states.begin(), states.end(), [&uses](const AnimatorState& s) {
    return std::any_of(s.transitions.begin(), s.transitions.end(), uses);
  });
}

}  // namespace engine
