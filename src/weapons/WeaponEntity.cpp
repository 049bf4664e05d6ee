#include "weapons/WeaponEntity.h"

#include <utility>

#include "engine/physics/Physics.h"
#include "engine/resources/Layers.h"
#include "engine/tween/Tweens.h"
#include "game/BattleManager.h"
#include "game/GameManager.h"
#include "game/HeavenlyBodyEntity.h"
#include "util/PoolManager.h"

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

void WeaponEntity::MoveUpdate() {
  const std::uint32_t mask = engine::Layers::Mask(engine::Layers::kHeavenlyBody);
  const BattleManager* battle = GameManager::Instance ? GameManager::Instance->BattleManager() : nullptr;
  for (size_t i = 0; i < attackTriggerArray.size(); ++i) {
    const engine::Transform* trigger = attackTriggerArray[i].Get();
    if (!trigger) continue;
    if (!engine::Physics::Raycast(trigger->Position(), trigger->Forward(), attackTriggerRange, mask, _hit)) continue;
    OnAttack(battle ? battle->StrikePoint(_hit.point, _hit.normal) : _hit.point);
  }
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
