// Shared frame of the held beams: the battle controller feeds the touched point every frame; the
// beam draws its line from the weapon spawn point to it, sounds while held, and strikes the point
// at the interval of its table row, starting at once.
#pragma once

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/render/LineRenderer.h"
#include "weapons/WeaponEntity.h"

class BeamWeapon : public WeaponEntity {
 public:
  engine::Ref<engine::LineRenderer> _lineRenderer;  // editor; the beam's line; default none
  engine::Ref<engine::AudioSource> _audioSource;    // editor; sounds while held; default none
  std::string boomEffectName;                       // editor; strike effect; default empty: none

  bool IsTouch() const { return _isTouch; }
  float AttackTime() const { return attackTime; }

  void InitCmp(std::shared_ptr<::WeaponData> weaponData, HeavenlyBodyEntity* heavenlyBodyEntity,
               const glm::vec3& point, const glm::vec3& hitNormal) override;
  void OnRelease() override;

 protected:
  BeamWeapon() = default;

  void OnMove() override;
  void OnRotation() override {}
  void OnAttack(const glm::vec3&) override {}
  // A kind's extra work in each beam frame, after the line is placed and before the strike.
  virtual void OnBeamFrame() {}

 private:
  void SetIsTouch(bool value);
  void PlaceLine();

  float attackTime = 0.0f;
  bool _isTouch = false;
};
