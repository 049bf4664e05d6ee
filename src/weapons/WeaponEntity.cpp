#include "weapons/WeaponEntity.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/physics/Physics.h"
#include "engine/resources/Layers.h"
#include "engine/tween/Tweens.h"
#include "game/BattleManager.h"
#include "game/GameManager.h"
#include "game/HeavenlyBodyEntity.h"
#include "util/PoolManager.h"

namespace {
// A frame's step is at most 0.1 s, so even the fastest kind needs few rays; the cap bounds the
// work for a ray length set near zero.
constexpr float kMaxSweepSteps = 64.0f;
}  // namespace

void WeaponEntity::InitCmp(std::shared_ptr<::WeaponData> data, HeavenlyBodyEntity* heavenlyBodyEntity,
                           const glm::vec3& point, const glm::vec3& hitNormal) {
  ++spawnGeneration;
  spawned = true;
  weaponData = std::move(data);
  _heavenlyBodyEntity = heavenlyBodyEntity;
  _point = point;
  _hitNormal = hitNormal;
  isMove = false;
  if (GameManager::Instance) GameManager::Instance->PlaySound(shootSoundName);
  Move();
}

void WeaponEntity::Move() {
  if (isMove || !weaponData || !weaponData->WeaponDataTemp() || weaponData->WeaponDataTemp()->IsLight()) return;
  moveDistance = 0.0f;
  const glm::vec3 toTarget = _point - transform->Position();
  // A weapon spawned on its target keeps its heading rather than facing an undefined direction.
  if (glm::dot(toTarget, toTarget) > 1e-12f) transform->LookAt(_point, glm::vec3(0.0f, 1.0f, 0.0f));
  isMove = true;
}

void WeaponEntity::Update() {
  if (!isMove) return;
  const glm::vec3 before = transform->Position();
  RememberTriggerStarts();
  OnMove();
  moveDistance += glm::distance(transform->Position(), before);
  if (!rotationObjArray.empty()) OnRotation();
  MoveUpdate();
  // Only a weapon still in the loop ends here: one that stopped on impact has steps left to run.
  if (isMove && moveDistance >= stopDistance) {
    isMove = false;
    OnRelease();
  }
}

void WeaponEntity::RememberTriggerStarts() {
  // Sized once per object: the trigger list of a pooled weapon does not change between spawns.
  triggerStarts.resize(attackTriggerArray.size());
  for (size_t i = 0; i < attackTriggerArray.size(); ++i) {
    const engine::Transform* trigger = attackTriggerArray[i].Get();
    triggerStarts[i] = trigger ? trigger->Position() : glm::vec3(0.0f);
  }
}

void WeaponEntity::MoveUpdate() {
  const std::uint32_t mask = engine::Layers::Mask(engine::Layers::kHeavenlyBody);
  const BattleManager* battle = GameManager::Instance ? GameManager::Instance->BattleManager() : nullptr;
  const std::uint64_t generation = spawnGeneration;
  for (size_t i = 0; i < attackTriggerArray.size(); ++i) {
    // A strike that released the weapon ends the search: the other triggers now sit at the
    // parking place and their way this frame is no flight.
    if (!IsSpawn(generation)) return;
    const engine::Transform* trigger = attackTriggerArray[i].Get();
    if (!trigger) continue;
    const glm::vec3 start = i < triggerStarts.size() ? triggerStarts[i] : trigger->Position();
    if (!SweepTrigger(*trigger, start, mask)) continue;
    OnAttack(battle ? battle->StrikePoint(_hit.point, _hit.normal) : _hit.point);
  }
}

bool WeaponEntity::SweepTrigger(const engine::Transform& trigger, const glm::vec3& start, std::uint32_t mask) {
  const glm::vec3 end = trigger.Position();
  const glm::vec3 forward = trigger.Forward();
  // The ray from where the trigger began the frame was cast at the end of the last one. The way
  // since is cut into steps no longer than a ray, and each step's end casts the trigger's ray, so
  // together they reach from just past the start to a ray's length beyond the end; the first
  // that finds rock is where the flight met it.
  const float travelled = glm::distance(start, end);
  float steps = 1.0f;
  if (attackTriggerRange > 0.0f && travelled > attackTriggerRange) {
    steps = std::min(kMaxSweepSteps, std::ceil(travelled / attackTriggerRange));
  }
  const int count = static_cast<int>(steps);
  for (int k = 1; k <= count; ++k) {
    const glm::vec3 from = k == count ? end : glm::mix(start, end, static_cast<float>(k) / steps);
    if (engine::Physics::Raycast(from, forward, attackTriggerRange, mask, _hit)) {
      strikeOffset = from - end;
      return true;
    }
  }
  return false;
}

void WeaponEntity::BackToStrike() {
  if (glm::dot(strikeOffset, strikeOffset) <= 0.0f) return;
  transform->SetPosition(transform->Position() + strikeOffset);
  moveDistance = std::max(0.0f, moveDistance - glm::length(strikeOffset));
  strikeOffset = glm::vec3(0.0f);
}

void WeaponEntity::DoAttack(const glm::vec3& hitPoint, std::string_view boomEffectName, float attackMultiple,
                            std::string_view boomSoundName) {
  HeavenlyBodyEntity* planet = _heavenlyBodyEntity.Get();
  if (!weaponData || !planet) return;
  const std::string_view sound = boomSoundName.empty() ? std::string_view(boomSound) : boomSoundName;
  planet->OnHit(hitPoint, this, sound, _hitNormal, boomEffectName, attackMultiple);
}

void WeaponEntity::OnTouchMove(const glm::vec3& targetPos) {
  if (!weaponData) return;
  _point = targetPos;
  OnMove();
}

void WeaponEntity::OnRelease() {
  if (!spawned) return;
  spawned = false;
  isMove = false;
  engine::Tweens::Kill(transform);
  weaponData.reset();
  PoolManager::Instance().Despawn(gameObject);
  if (!ActionOnReleaseEvent.Empty()) ActionOnReleaseEvent.Invoke();
  ActionOnReleaseEvent.Clear();
}

engine::Transform* WeaponEntity::GenerateWeaponRoot() {
  BattleManager* battle = GameManager::Instance ? GameManager::Instance->BattleManager() : nullptr;
  return battle ? battle->GenerateWeaponRoot() : nullptr;
}

float WeaponEntity::MoveSpeed() const {
  if (!weaponData || !weaponData->WeaponDataTemp()) return 0.0f;
  return weaponData->WeaponDataTemp()->DataTemp()->MoveSpeed;
}
