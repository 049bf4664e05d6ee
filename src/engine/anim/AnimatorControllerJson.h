// Reads an animator controller from JSON (as templates embed it), validating it once: every
// transition names an existing state and has a trigger or an exit time, clips have known
// properties and keys in time order, behaviours are known by name. Anything wrong gives null
// and one error line naming the source and the problem.
//
// {
//   "defaultState": "Idle",                          // default: the first state
//   "triggers": ["Open", "Close"],                   // optional; triggers used by transitions count too
//   "clips": {"pop": {"length": 0.3, "loop": false,  // optional named clips, shared by states
//            "tracks": [{"path": "Bg", "property": "scale.x", "interpolation": "smooth",
//                        "keys": [[0, 0.5], [0.3, 1]]}]}},
//   "states": [{"name": "Idle"},
//              {"name": "Open", "clip": "pop", "speed": 1, "behaviours": ["UIStateBehaviorEvent"],
//               "transitions": [{"to": "Idle", "exitTime": 1}]}],
//   "anyStateTransitions": [{"to": "Open", "trigger": "Open"}]
// }
// Properties: position.x|y|z, rotation.x|y|z (euler degrees), scale.x|y|z, alpha. A clip may
// also be given inline in its state. Interpolation: linear (default), smooth, constant.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimatorController.h"

namespace engine {

// Finds the factory of a state behaviour by its class name; an empty factory means unknown.
using BehaviourLookup = std::function<BehaviourFactory(std::string_view name)>;

std::shared_ptr<const AnimatorController> ParseAnimatorController(const nlohmann::json& json,
                                                                  const BehaviourLookup& behaviours,
                                                                  std::string_view source = "animator controller");
// The same from JSON text; malformed text is reported like any other fault.
std::shared_ptr<const AnimatorController> ParseAnimatorControllerText(std::string_view text,
                                                                      const BehaviourLookup& behaviours,
                                                                      std::string_view source = "animator controller");

}  // namespace engine
