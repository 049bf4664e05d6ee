#include "weapons/WeaponEntity_ZhanDouJi.h"

#include <algorithm>

#include "engine/tasks/WaitForSeconds.h"
#include "game/GameConfig.h"
#include "game/HeavenlyBodyEntity.h"
#include "util/PoolManager.h"

WeaponEntity_ZhanDouJi::WeaponEntity_ZhanDouJi() : AircraftWeapon(1.0f) {}

void WeaponEntity_ZhanDouJi::OnInit() {
  isMove = false;
  // Every jet out may have its whole burst in flight at once: the bullets are made now, before
  // the first is fired, and never while a burst lasts.
  if (!bulletPrefabName.empty()) {
    const PoolItem* own = gameObject->GetComponent<PoolItem>();
    const int jetsOut = own ? std::max(1, PoolManager::Instance().InUseCount(own->name)) : 1;
    const int bullets = std::clamp(attackTotal, 0, PoolManager::kMostPrewarmed) * std::min(jetsOut, 64);
    PoolManager::Instance().Prewarm<WeaponEntity>(bulletPrefabName, GameConfig::WeaponPrefabPath, bullets);
  }
  StartApproach();
}

void WeaponEntity_ZhanDouJi::OnMoveComplete() { StartAim(); }

void WeaponEntity_ZhanDouJi::LookAtComplete() { RunSequence(YieldShootBullet(_point, SpawnGeneration())); }

engine::Sequence WeaponEntity_ZhanDouJi::YieldShootBullet(glm::vec3 hitPoint, std::uint64_t generation) {
  for (int count = 0; count < attackTotal; ++count) {
    co_await engine::WaitForSeconds(attackInsert);
    if (!IsSpawn(generation)) co_return;
    // Without its bullet the jet still flies home instead of hovering for ever.
    if (!ShootBullet(hitPoint)) break;
  }
  RunSequence(YieldDelayAttack(generation));
}

bool WeaponEntity_ZhanDouJi::ShootBullet(const glm::vec3& hitPoint) {
  const glm::vec3 muzzle = bulletRoot ? bulletRoot->Position() : transform->Position();
  WeaponEntity* bullet =
      PoolManager::Instance().Spawn<WeaponEntity>(bulletPrefabName, GameConfig::WeaponPrefabPath, muzzle);
  if (!bullet) return false;
  bullet->InitCmp(WeaponData(), _heavenlyBodyEntity.Get(), hitPoint, _hitNormal);
  return true;
}

engine::Sequence WeaponEntity_ZhanDouJi::YieldDelayAttack(std::uint64_t generation) {
  co_await engine::WaitForSeconds(delayReleaseTime);
  if (!IsSpawn(generation)) co_return;
  StartTurnBack();
  co_await engine::WaitForSeconds(0.5f);
  if (!IsSpawn(generation)) co_return;
  StartReturn();
}
