/*
 * Turns an impact into a resting bomb with a delayed second round of strikes. OnAttack strikes,
 * stops the flight and starts a sequence, which later casts long rays from the triggers and
 * releases the weapon. The spawn generation ties each sequence to its own flight, and
 * pendingSecondAttacks keeps the bomb alive until the last sequence has finished.
 */
#include "weapons/WeaponEntity_HanBingDan.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/resources/Layers.h"
#include "engine/tasks/WaitForSeconds.h"
#include "util/CoroutineManager.h"

namespace {
constexpr float kSecondRayLength = 1000.0f;
}

WeaponEntity_HanBingDan::WeaponEntity_HanBingDan() : ProjectileWeapon(Spin::RootUp, AfterStrike::FlyOn) {}

void WeaponEntity_HanBingDan::InitCmp(std::shared_ptr<::WeaponData> weaponData,
                                      HeavenlyBodyEntity* heavenlyBodyEntity, const glm::vec3& point,
                                      const glm::vec3& hitNormal) {
  ProjectileWeapon::InitCmp(std::move(weaponData), heavenlyBodyEntity, point, hitNormal);
  pendingSecondAttacks = 0;
  // The previous flight's impact left the trigger objects inactive.
  SetTriggersActive(true);
}

void WeaponEntity_HanBingDan::OnAttack(const glm::vec3& hitPoint) {
  DoAttack(hitPoint, boomEffectName, 1.0f, "");
  if (!WeaponData()) return;  // the planet's defence released it
  SetTriggersActive(false);
  // Update returns early from now on, so the bomb neither flies nor releases itself at
  // stopDistance while it waits.
  isMove = false;
  // It rests where its flight met the surface, however far the frame's step carried it.
  BackToStrike();
  // The base sweep goes on to the remaining triggers after a strike, so one frame can bring
  // several impacts. With two, the count reaches 2; the first sequence lowers it to 1 and the
  // second to 0, which releases the bomb.
  ++pendingSecondAttacks;
  YieldTask::CoroutineManager::CreateCoroutine(YieldSecondAttack(SpawnGeneration()).WithOwner(this), true);
}

void WeaponEntity_HanBingDan::SetTriggersActive(bool active) {
  for (const engine::Ref<engine::Transform>& trigger : attackTriggerArray) {
    if (trigger) trigger->gameObject->SetActive(active);
  }
}

engine::Sequence WeaponEntity_HanBingDan::YieldSecondAttack(std::uint64_t generation) {
  co_await engine::WaitForSeconds(delayAttackTime);
  if (!IsSpawn(generation)) co_return;
  const std::uint32_t mask = engine::Layers::Mask(engine::Layers::kHeavenlyBody);
  for (size_t i = 0; i < attackTriggerArray.size(); ++i) {
    const engine::Transform* trigger = attackTriggerArray[i].Get();
    if (!trigger) continue;
    if (!engine::Physics::Raycast(trigger->Position(), trigger->Forward(), kSecondRayLength, mask, _hit)) continue;
    // If this strike releases the bomb, the DoAttack calls for the remaining triggers do nothing.
    DoAttack(_hit.point, secondBoomEffectName, secondAttackMultiple, secondBoom);
  }
  // The last pending second strike ends the bomb; a defence that refused one has released it already.
  if (IsSpawn(generation) && --pendingSecondAttacks == 0) OnRelease();
}
