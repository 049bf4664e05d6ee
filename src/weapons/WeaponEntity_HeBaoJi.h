// Nuclear-blast aircraft: hovers above the target, aims, plays its opening animation and tween,
// then a beam grows toward the target and ends in one strike; it closes, turns and flies home.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenAnimation.h"
#include "weapons/AircraftWeapon.h"

class WeaponEntity_HeBaoJi : public AircraftWeapon {
 public:
  std::string boomEffectName;                          // editor; strike effect; default empty: none
  engine::Ref<engine::GameObject> effect;              // editor; attack effect; default none
  engine::Ref<engine::LineRenderer> lineRenderer;      // editor; the beam; default none
  engine::Ref<engine::Transform> lineRendererOrigin;   // editor; where the beam starts; default none
  float delayAttackTime = 0.5f;               // editor; seconds the beam grows before the strike; default 0.5
  float delayLineRendererReleaseTime = 1.0f;  // editor; seconds the beam stays after the strike; default 1
  engine::Ref<engine::Animator> animator;     // editor; states "HeBaoJi" and "HeBaoJi_Close"; default none
  engine::Ref<engine::TweenAnimation> tweenAnimation;  // editor; its completion calls TweenAnimationComplete

  WeaponEntity_HeBaoJi();

  // The tween animation's completion (wired in the template to this method by name).
  void TweenAnimationComplete();
  bool OnMessage(std::string_view method, std::string_view argument) override;

 protected:
  void Update() override;
  void OnInit() override;
  void OnMoveComplete() override;
  void LookAtComplete() override;

 private:
  engine::Sequence YieldDelayAttack(std::uint64_t generation);
  void PlayState(std::string_view state);

  bool _isLineRenderer = false;  // the beam is growing
  float _delayAttackDuration = 0.0f;
  bool awaitingTween = false;  // this spawn's tween animation is playing
};
