/*
 * Supplies the flight steps that the aircraft kinds chain together: each Start method launches a
 * tween, and its completion, where it has one, calls the hook from which the kind starts the next
 * step. StartReturn() ends the chain by calling OnRelease(). The beam helpers only set line points
 * and visibility, and accept a null line.
 */
#include "weapons/AircraftWeapon.h"

#include <algorithm>
#include <utility>

#include "engine/tween/Tweens.h"
#include "util/CoroutineManager.h"

namespace {
constexpr float kTurnSeconds = 0.5f;
}

void AircraftWeapon::InitCmp(std::shared_ptr<::WeaponData> weaponData, HeavenlyBodyEntity* heavenlyBodyEntity,
                             const glm::vec3& point, const glm::vec3& hitNormal) {
  WeaponEntity::InitCmp(std::move(weaponData), heavenlyBodyEntity, point, hitNormal);
  // Must be set before OnInit(), where a kind may already start the approach that flies to it.
  movePos = _point + _hitNormal * attackTriggerRange;
  OnInit();
}

void AircraftWeapon::StartApproach() {
  engine::Tweens::Move(transform, movePos, MoveSpeed())
      .SetSpeedBased()
      .OnComplete(ForThisSpawn<&AircraftWeapon::OnMoveComplete>());
}

void AircraftWeapon::StartAim() {
  engine::Tweens::LookAt(transform, _point, kTurnSeconds).OnComplete(ForThisSpawn<&AircraftWeapon::LookAtComplete>());
}

void AircraftWeapon::StartTurnBack() { engine::Tweens::LookAt(transform, HomePosition(), kTurnSeconds); }

void AircraftWeapon::StartReturn() {
  engine::Tweens::Move(transform, HomePosition(), MoveSpeed())
      .SetSpeedBased()
      .OnComplete(ForThisSpawn<&AircraftWeapon::OnRelease>());
}

glm::vec3 AircraftWeapon::HomePosition() const {
  const engine::Transform* home = GenerateWeaponRoot();
  // Without a spawn root the aircraft's current position serves as home, so the return has no
  // distance to cover.
  return home ? home->Position() : transform->Position();
}

void AircraftWeapon::RunSequence(engine::Sequence sequence) {
  YieldTask::CoroutineManager::CreateCoroutine(std::move(sequence).WithOwner(this), true);
}

void AircraftWeapon::SetBeam(engine::LineRenderer* line, const glm::vec3& origin, const glm::vec3& to) {
  if (!line) return;
  line->SetPositionCount(2);
  line->SetPosition(0, origin);
  line->SetPosition(1, to);
}

void AircraftWeapon::GrowBeam(engine::LineRenderer* line, const engine::Transform* origin, float grown,
                              float growTime) const {
  if (!line || !origin) return;
  const glm::vec3 o = origin->Position();
  // With the origin at 0 and the target at 10, far is 40, so the beam touches the target after a
  // quarter of growTime.
  const glm::vec3 far = _point + (_point - o) * 3.0f;
  const float t = growTime > 0.0f ? std::clamp(grown / growTime, 0.0f, 1.0f) : 1.0f;
  line->SetPositionCount(2);
  // Point 0 is left as it was, so the caller sets it first, for example with SetBeam().
  line->SetPosition(1, glm::mix(o, far, t));
}

void AircraftWeapon::ShowBeam(engine::LineRenderer* line, bool shown) {
  if (line) line->SetEnabled(shown);
}
