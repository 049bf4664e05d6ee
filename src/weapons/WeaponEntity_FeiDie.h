// Flying saucer: flies to a hover point facing the surface, charges, then a beam grows toward the
// target and ends in one strike; it flies home without turning.
#pragma once

#include <cstdint>
#include <string>

#include "weapons/AircraftWeapon.h"

class WeaponEntity_FeiDie : public AircraftWeapon {
 public:
  std::string boomEffectName;                          // editor; strike effect; default empty: none
  engine::Ref<engine::LineRenderer> lineRenderer;      // editor; the beam; default none
  engine::Ref<engine::Transform> lineRendererOrigin;   // editor; where the beam starts; default none
  float delayAttackTime = 1.0f;               // editor; seconds the beam grows before the strike; default 1
  float gatherTime = 1.0f;                    // editor; seconds of charging after arrival; default 1
  float delayLineRendererReleaseTime = 0.0f;  // editor; seconds the beam stays after the strike; default 0
  engine::Ref<engine::Transform> attackEffect;  // editor; charging effect; default none

  WeaponEntity_FeiDie();

 protected:
  void Update() override;
  void OnInit() override;
  void OnMoveComplete() override;

 private:
  engine::Sequence YieldDelayAttack(glm::vec3 hitPoint, std::uint64_t generation);
  void ShowAttackEffect(bool shown);

  float _attackDuration = 0.0f;  // how long the beam has been growing
};
