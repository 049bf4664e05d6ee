// A view's animation driver: fires the animator's "Open"/"Close" triggers and runs the view's
// callbacks when the animator enters or leaves the states of those names.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/core/Component.h"

class UIAnimationTools : public engine::Component {
 public:
  using Callback = std::function<void()>;

  static constexpr const char* OpenStateName = "Open";
  static constexpr const char* CloseStateName = "Close";
  static constexpr const char* OpenTriggerName = "Open";
  static constexpr const char* CloseTriggerName = "Close";

  void OnPlayOpenAnimatin(Callback openEnterEvent, Callback openExitEvent);
  void OnPlayCloseAnimatin(Callback closeEnterEvent, Callback closeExitEvent);
  void OnStateEnterEvent(const engine::AnimatorStateInfo& stateInfo);
  void OnStateExitEvent(const engine::AnimatorStateInfo& stateInfo);

  void Awake() override;
  void OnEnable() override;

 private:
  static void Run(const Callback& callback);

  engine::Ref<engine::Animator> _animator;
  Callback _openEnterEvent;
  Callback _openExitEvent;
  Callback _closeEnterEvent;
  Callback _closeExitEvent;
  // Subscriptions are never undone; handlers of an earlier activation check this and stay silent,
  // so each enter and exit reaches the driver once even when the same behaviours are handed out again.
  std::uint64_t activation = 0;
};
