// Heavy-cannon fighter: hovers above the target, aims, shows its charge, then a beam grows toward
// the target and ends in one strike; it turns and flies home.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "weapons/AircraftWeapon.h"

class WeaponEntity_JuPaoZhanJi : public AircraftWeapon {
 public:
  std::string boomEffectName;                          // editor; strike effect; default empty: none
  engine::Ref<engine::GameObject> effect;              // editor; shown from the end of the aim; default none
  engine::Ref<engine::LineRenderer> lineRenderer;      // editor; the beam; default none
  engine::Ref<engine::Transform> lineRendererOrigin;   // editor; where the beam starts; default none
  float delayAttackTime = 2.0f;  // editor; seconds from the beam's appearance to the strike; default 2
  float delayEffectTime = 0.0f;  // editor; seconds from the aim to the beam; default 0

  WeaponEntity_JuPaoZhanJi();

 protected:
  void Update() override;
  void OnInit() override;
  void OnMoveComplete() override;
  void LookAtComplete() override;

 private:
  engine::Sequence YieldDelayAttack(std::uint64_t generation);

  float _delayAttackDuration = 0.0f;  // how long the beam has been growing
};
