/*
 * Runs the hover attack as one timed sequence that starts on arrival: charge, growing beam,
 * strike, fade and flight home. Update and the sequence meet in the line renderer: the growth
 * clock advances while the renderer is enabled.
 */
#include "weapons/WeaponEntity_FeiDie.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tasks/WaitForSeconds.h"

WeaponEntity_FeiDie::WeaponEntity_FeiDie() : AircraftWeapon(1.0f) {}

void WeaponEntity_FeiDie::OnInit() {
  ShowBeam(lineRenderer.Get(), false);
  ShowAttackEffect(false);
  // The pooled object keeps the last visit's time, which would give the next beam a head start.
  _attackDuration = 0.0f;
  StartApproach();
  // It faces the surface for the whole visit.
  transform->SetForward(-_hitNormal);
}

void WeaponEntity_FeiDie::OnMoveComplete() {
  isMove = false;
  ShowAttackEffect(true);
  // The target is copied at arrival, so a later change to _point does not move the strike.
  RunSequence(YieldDelayAttack(_point, SpawnGeneration()));
}

engine::Sequence WeaponEntity_FeiDie::YieldDelayAttack(glm::vec3 hitPoint, std::uint64_t generation) {
  co_await engine::WaitForSeconds(gatherTime);
  // The weapon may be released or respawned during a wait; this check, repeated after each one,
  // keeps an old sequence from acting on a newer visit.
  if (!IsSpawn(generation)) co_return;
  // Both ends sit at the origin, so the beam starts with no length.
  if (lineRendererOrigin) SetBeam(lineRenderer.Get(), lineRendererOrigin->Position(), lineRendererOrigin->Position());
  ShowBeam(lineRenderer.Get(), true);
  co_await engine::WaitForSeconds(delayAttackTime);
  if (!IsSpawn(generation)) co_return;
  DoAttack(hitPoint, boomEffectName, 1.0f, "");
  co_await engine::WaitForSeconds(delayLineRendererReleaseTime);
  if (!IsSpawn(generation)) co_return;
  ShowBeam(lineRenderer.Get(), false);
  ShowAttackEffect(false);
  co_await engine::WaitForSeconds(delayReleaseTime);
  if (!IsSpawn(generation)) co_return;
  StartReturn();
}

void WeaponEntity_FeiDie::ShowAttackEffect(bool shown) {
  if (attackEffect) attackEffect->gameObject->SetActive(shown);
}

void WeaponEntity_FeiDie::Update() {
  AircraftWeapon::Update();
  if (!lineRenderer || !lineRenderer->IsEnabled()) return;
  // Keeps counting while the beam lingers after the strike, so it can exceed delayAttackTime.
  _attackDuration += engine::Time::DeltaTime();
  GrowBeam(lineRenderer.Get(), lineRendererOrigin.Get(), _attackDuration, delayAttackTime);
}
