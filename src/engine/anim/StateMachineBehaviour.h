// Code attached to an animator state: told when the animator enters and leaves the state. Each
// activation of the animator's object gets fresh instances (Animator::GetBehaviours), so a
// component that subscribes to them whenever it is enabled hears every enter and exit once.
#pragma once

#include "engine/anim/AnimatorStateInfo.h"

namespace engine {

class Animator;

class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/) {}
  virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/) {}
};

}  // namespace engine
