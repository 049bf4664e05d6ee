/*
 * Chains the attack through callbacks: arrival starts the aim, the aim's end starts the opening
 * animation and tween, and the tween's completion shows the beam and starts a timed sequence for
 * the strike, closing and return. Two flags link the stages: awaitingTween admits one completion
 * for each tween started, and _isLineRenderer tells Update when the beam is growing.
 */
#include "weapons/WeaponEntity_HeBaoJi.h"

#include "engine/core/Time.h"
#include "engine/tasks/WaitForSeconds.h"

WeaponEntity_HeBaoJi::WeaponEntity_HeBaoJi() : AircraftWeapon(2.0f) {}

void WeaponEntity_HeBaoJi::OnInit() {
  isMove = false;
  if (effect) effect->SetActive(false);
  ShowBeam(lineRenderer.Get(), false);
  _isLineRenderer = false;
  _delayAttackDuration = 0.0f;
  awaitingTween = false;
  StartApproach();
}

void WeaponEntity_HeBaoJi::OnMoveComplete() { StartAim(); }

void WeaponEntity_HeBaoJi::LookAtComplete() {
  PlayState("HeBaoJi");
  if (effect) effect->SetActive(true);
  if (!tweenAnimation) return;
  // Set before the tween plays, so even a completion raised inside DOPlay is accepted.
  awaitingTween = true;
  // On a reused object the tween may still stand at its end from the last visit.
  tweenAnimation->DORewind();
  tweenAnimation->DOPlay();
}

void WeaponEntity_HeBaoJi::TweenAnimationComplete() {
  // Only the tween this spawn started counts; a stale or repeated completion does nothing.
  if (!awaitingTween || !WeaponData()) return;
  awaitingTween = false;
  ShowBeam(lineRenderer.Get(), true);
  if (lineRendererOrigin) SetBeam(lineRenderer.Get(), lineRendererOrigin->Position(), lineRendererOrigin->Position());
  _isLineRenderer = true;
  RunSequence(YieldDelayAttack(SpawnGeneration()));
}

bool WeaponEntity_HeBaoJi::OnMessage(std::string_view method, std::string_view) {
  // Completion arrives as a method name in text; other names are reported as not handled.
  if (method != "TweenAnimationComplete") return false;
  TweenAnimationComplete();
  return true;
}

// With the default times, counted from the tween's completion, the strike comes at 0.5 s and the
// beam goes at 1.5 s. After delayReleaseTime the aircraft closes, and 2 s later it starts to turn.
engine::Sequence WeaponEntity_HeBaoJi::YieldDelayAttack(std::uint64_t generation) {
  co_await engine::WaitForSeconds(delayAttackTime);
  if (!IsSpawn(generation)) co_return;
  // Ends the growth at the strike, while the line itself stays visible for
  // delayLineRendererReleaseTime.
  _isLineRenderer = false;
  DoAttack(_point, boomEffectName, 1.0f, "");
  co_await engine::WaitForSeconds(delayLineRendererReleaseTime);
  if (!IsSpawn(generation)) co_return;
  ShowBeam(lineRenderer.Get(), false);
  co_await engine::WaitForSeconds(delayReleaseTime);
  if (!IsSpawn(generation)) co_return;
  if (effect) effect->SetActive(false);
  PlayState("HeBaoJi_Close");
  co_await engine::WaitForSeconds(2.0f);
  if (!IsSpawn(generation)) co_return;
  StartTurnBack();
  co_await engine::WaitForSeconds(0.5f);
  if (!IsSpawn(generation)) co_return;
  StartReturn();
}

void WeaponEntity_HeBaoJi::PlayState(std::string_view state) {
  if (animator && animator->controller) animator->Play(state);
}

void WeaponEntity_HeBaoJi::Update() {
  AircraftWeapon::Update();
  if (!_isLineRenderer) return;
  _delayAttackDuration += engine::Time::DeltaTime();
  GrowBeam(lineRenderer.Get(), lineRendererOrigin.Get(), _delayAttackDuration, delayAttackTime);
}
