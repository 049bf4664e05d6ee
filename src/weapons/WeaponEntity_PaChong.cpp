/*
 * Chooses a projectile's animation by its distance to the planet. After the base sweep, an overlap
 * test around the new position selects the attack or move state.
 */
#include "weapons/WeaponEntity_PaChong.h"

#include "engine/physics/Physics.h"
#include "engine/resources/Layers.h"

WeaponEntity_PaChong::WeaponEntity_PaChong() : ProjectileWeapon(Spin::None, AfterStrike::FlyOn) {}

void WeaponEntity_PaChong::MoveUpdate() {
  ProjectileWeapon::MoveUpdate();
  engine::Animator* crawl = animator.Get();
  // The sweep may have released the weapon, and an animator without a controller has no states to
  // play.
  if (!WeaponData() || !crawl || !crawl->controller) return;
  const bool near = !engine::Physics::OverlapSphere(transform->Position(), sphereCastRange,
                                                    engine::Layers::Mask(engine::Layers::kHeavenlyBody))
                         .empty();
  const char* state = near ? "attack" : "move";
  // Playing restarts a state, so the state already showing is left to run.
  if (!crawl->IsInState(state)) crawl->Play(state);
}
