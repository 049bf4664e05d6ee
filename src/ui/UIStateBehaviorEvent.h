// Attached to the states of a view's animator controller: reports every enter and exit of them.
#pragma once

#include "engine/anim/StateMachineBehaviour.h"
#include "engine/tasks/Event.h"

class UIStateBehaviorEvent : public engine::StateMachineBehaviour {
 public:
  engine::Event<const engine::AnimatorStateInfo&> ExitEvent;
  engine::Event<const engine::AnimatorStateInfo&> EnterEvent;

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo) override;
  void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo) override;
};
