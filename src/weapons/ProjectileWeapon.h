// Shared flight of the projectile kinds: straight along the heading fixed at launch, parts spun
// about the kind's axis, and after each strike either gone (strike once) or flying on through the
// planet, striking again in every frame in which a trigger ray finds the surface (piercing).
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "weapons/WeaponEntity.h"

class ProjectileWeapon : public WeaponEntity {
 public:
  std::string boomEffectName;  // editor; strike effect under "Prefab/Effect/"; default empty: none

 protected:
  // The spin axis, in each spinning part's own frame.
  enum class Spin {
    None,
    Up,       // (0, 1, 0)
    Right,    // (1, 0, 0)
    Forward,  // (0, 0, 1)
    RootUp,   // the weapon root's current world up, used as a local axis
  };
  enum class AfterStrike { Release, FlyOn };

  ProjectileWeapon(Spin spin, AfterStrike afterStrike) : spin(spin), afterStrike(afterStrike) {}

  void OnMove() override;
  void OnRotation() override;
  void OnAttack(const glm::vec3& hitPoint) override;
  virtual float FlightSpeed() const { return MoveSpeed(); }
  glm::vec3 SpinAxis() const;

 private:
  Spin spin;
  AfterStrike afterStrike;
};
