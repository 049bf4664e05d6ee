/*
 * Moves a projectile along its forward axis, spins its parts and strikes on a hit, after which
 * afterStrike decides between release and flying on.
 */
#include "weapons/ProjectileWeapon.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"

void ProjectileWeapon::OnMove() {
  transform->SetPosition(transform->Position() + transform->Forward() * (FlightSpeed() * engine::Time::DeltaTime()));
}

glm::vec3 ProjectileWeapon::SpinAxis() const {
  switch (spin) {
    case Spin::Up: return {0.0f, 1.0f, 0.0f};
    case Spin::Right: return {1.0f, 0.0f, 0.0f};
    case Spin::Forward: return {0.0f, 0.0f, 1.0f};
    case Spin::RootUp: return glm::normalize(transform->Up());
    case Spin::None: break;
  }
  // Not a usable rotation axis; OnRotation() returns early for Spin::None and so does not reach
  // it.
  return glm::vec3(0.0f);
}

void ProjectileWeapon::OnRotation() {
  if (spin == Spin::None) return;
  const glm::quat turn = glm::angleAxis(glm::radians(rotationSpeed * engine::Time::DeltaTime()), SpinAxis());
  for (const engine::Ref<engine::Transform>& ref : rotationObjArray) {
    // Multiplying on the right turns the part about its own axis, whatever its present
    // orientation.
    if (engine::Transform* part = ref.Get()) part->SetLocalRotation(part->LocalRotation() * turn);
  }
}

void ProjectileWeapon::OnAttack(const glm::vec3& hitPoint) {
  DoAttack(hitPoint, boomEffectName, 1.0f, "");
  if (afterStrike == AfterStrike::FlyOn) return;
  // Movement is switched off before the weapon is released.
  isMove = false;
  OnRelease();
}
