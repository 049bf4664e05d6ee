/*
 * Aims on arrival, then lets one sequence time the charge, beam, strike, turn and flight home.
 * Update follows the line renderer's enabled state instead of a flag, so the growth clock runs
 * while the beam is shown and stops when the strike hides it.
 */
#include "weapons/WeaponEntity_JuPaoZhanJi.h"

#include "engine/core/Time.h"
#include "engine/tasks/WaitForSeconds.h"

WeaponEntity_JuPaoZhanJi::WeaponEntity_JuPaoZhanJi() : AircraftWeapon(2.0f) {}

void WeaponEntity_JuPaoZhanJi::OnInit() {
  isMove = false;
  if (effect) effect->SetActive(false);
  ShowBeam(lineRenderer.Get(), false);
  // Without this reset a reused aircraft's beam would start with the last visit's time.
  _delayAttackDuration = 0.0f;
  StartApproach();
}

void WeaponEntity_JuPaoZhanJi::OnMoveComplete() { StartAim(); }

void WeaponEntity_JuPaoZhanJi::LookAtComplete() {
  if (effect) effect->SetActive(true);
  RunSequence(YieldDelayAttack(SpawnGeneration()));
}

engine::Sequence WeaponEntity_JuPaoZhanJi::YieldDelayAttack(std::uint64_t generation) {
  // With the default times this wait is zero and the strike follows 2 s after the beam appears.
  co_await engine::WaitForSeconds(delayEffectTime);
  if (!IsSpawn(generation)) co_return;
  ShowBeam(lineRenderer.Get(), true);
  if (lineRenderer && lineRendererOrigin) {
    lineRenderer->SetPositionCount(2);
    lineRenderer->SetPosition(0, lineRendererOrigin->Position());
  }
  co_await engine::WaitForSeconds(delayAttackTime);
  if (!IsSpawn(generation)) co_return;
  // _point is read at the moment of the strike, not when the sequence began.
  DoAttack(_point, boomEffectName, 1.0f, "");
  ShowBeam(lineRenderer.Get(), false);
  co_await engine::WaitForSeconds(delayReleaseTime);
  if (!IsSpawn(generation)) co_return;
  StartTurnBack();
  // Gives the turn time to run before the flight home starts.
  co_await engine::WaitForSeconds(0.5f);
  if (!IsSpawn(generation)) co_return;
  StartReturn();
}

void WeaponEntity_JuPaoZhanJi::Update() {
  AircraftWeapon::Update();
  if (!lineRenderer || !lineRenderer->IsEnabled()) return;
  _delayAttackDuration += engine::Time::DeltaTime();
  GrowBeam(lineRenderer.Get(), lineRendererOrigin.Get(), _delayAttackDuration, delayAttackTime);
}
