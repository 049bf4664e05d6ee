/*
 * Turns open and close requests into animator triggers and reports back through the state events
 * of the animator's behaviours. A request stores its enter and exit callbacks, then sets the
 * trigger; the matching callback runs when an event arrives for the state of that name. The
 * subscriptions are made in OnEnable, which needs the animator that Awake has found or added.
 */
#include "ui/UIAnimationTools.h"

#include "engine/core/GameObject.h"
#include "ui/UIStateBehaviorEvent.h"

void UIAnimationTools::Awake() {
  engine::Animator* animator = GetComponent<engine::Animator>();
  _animator = animator ? animator : gameObject->AddComponent<engine::Animator>();
}

void UIAnimationTools::OnEnable() {
  if (!_animator) return;
  // On a second enable activation goes from 1 to 2, so handlers that captured 1 no longer match.
  const std::uint64_t serial = ++activation;
  const engine::Ref<UIAnimationTools> self(this);
  for (UIStateBehaviorEvent* behaviour : _animator->GetBehaviours<UIStateBehaviorEvent>()) {
    behaviour->EnterEvent.Subscribe([self, serial](const engine::AnimatorStateInfo& info) {
      if (self && self->activation == serial) self->OnStateEnterEvent(info);
    });
    behaviour->ExitEvent.Subscribe([self, serial](const engine::AnimatorStateInfo& info) {
      if (self && self->activation == serial) self->OnStateExitEvent(info);
    });
  }
}

void UIAnimationTools::OnPlayOpenAnimatin(Callback openEnterEvent, Callback openExitEvent) {
  // Stored before the trigger is set, so the state events it causes find this request's callbacks
  // and not the previous ones.
  _openEnterEvent = std::move(openEnterEvent);
  _openExitEvent = std::move(openExitEvent);
  if (_animator) _animator->SetTrigger(OpenTriggerName);
}

void UIAnimationTools::OnPlayCloseAnimatin(Callback closeEnterEvent, Callback closeExitEvent) {
  _closeEnterEvent = std::move(closeEnterEvent);
  _closeExitEvent = std::move(closeExitEvent);
  if (_animator) _animator->SetTrigger(CloseTriggerName);
}

void UIAnimationTools::OnStateEnterEvent(const engine::AnimatorStateInfo& stateInfo) {
  if (stateInfo.IsName(OpenStateName)) {
    Run(_openEnterEvent);
  } else if (stateInfo.IsName(CloseStateName)) {
    Run(_closeEnterEvent);
  }
}

void UIAnimationTools::OnStateExitEvent(const engine::AnimatorStateInfo& stateInfo) {
  if (stateInfo.IsName(OpenStateName)) {
    Run(_openExitEvent);
  } else if (stateInfo.IsName(CloseStateName)) {
    Run(_closeExitEvent);
  }
}

void UIAnimationTools::Run(const Callback& callback) {
  // A copy: the callback may start a new request that replaces the stored one.
  if (Callback copy = callback) copy();
}
