// Frost bomb: stops where it strikes and, after a delay, strikes again from every trigger whose long
// ray still finds the planet, with a larger radius, its own sound and its own effect.
#pragma once

#include <cstdint>
#include <string>

#include "engine/physics/RaycastHit.h"
#include "engine/tasks/Sequence.h"
#include "weapons/ProjectileWeapon.h"

class WeaponEntity_HanBingDan : public ProjectileWeapon {
 public:
  float delayAttackTime = 2.0f;       // editor; game seconds from impact to the second strike; default 2
  float secondAttackMultiple = 2.0f;  // editor; radius multiplier of the second strike; default 2
  std::string secondBoom;             // editor; sound of the second strike; default empty: boomSound
  std::string secondBoomEffectName;   // editor; effect of the second strike; default empty: none

  WeaponEntity_HanBingDan();

  void InitCmp(std::shared_ptr<::WeaponData> weaponData, HeavenlyBodyEntity* heavenlyBodyEntity,
               const glm::vec3& point, const glm::vec3& hitNormal) override;

 protected:
  void OnAttack(const glm::vec3& hitPoint) override;

 private:
  void SetTriggersActive(bool active);
  engine::Sequence YieldSecondAttack(std::uint64_t generation);

  engine::RaycastHit _hit;
  int pendingSecondAttacks = 0;  // impacts whose second strike is still to come
};
