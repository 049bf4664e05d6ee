/*
 * Forwards each state enter and exit to the matching event once the base class has handled it,
 * skipping the raise while nothing is subscribed.
 */
#include "ui/UIStateBehaviorEvent.h"

void UIStateBehaviorEvent::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo) {
  engine::StateMachineBehaviour::OnStateEnter(animator, stateInfo);
  if (!EnterEvent.Empty()) EnterEvent.Invoke(stateInfo);
}

void UIStateBehaviorEvent::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo) {
  engine::StateMachineBehaviour::OnStateExit(animator, stateInfo);
  if (!ExitEvent.Empty()) ExitEvent.Invoke(stateInfo);
}
