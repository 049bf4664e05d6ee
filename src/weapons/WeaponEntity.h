// Base of every weapon object: takes its target from the battle controller, flies the straight
// line of its kind, finds the planet's surface with short rays from its trigger points, hands
// each strike to the planet and returns itself to the pool when done. A trigger's search covers
// the whole way it moved in the frame, not only a ray's length ahead of where it ended, so a
// fast weapon at a low frame rate strikes where its flight met the surface, not inside the rock.
// Late calls after a release (a strike, a drag, a pending sequence step or tween completion) are
// harmless: each spawn has its own generation and a released weapon holds no progress record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/RaycastHit.h"
#include "engine/tasks/Event.h"
#include "game/GameConfig.h"
#include "game/WeaponData.h"

class BattleManager;
class HeavenlyBodyEntity;

class WeaponEntity : public engine::Component {
 public:
  // Editor fields.
  float attackTriggerRange = 0.6f;  // length of each surface ray; aircraft hover this high; default 0.6
  std::vector<engine::Ref<engine::Transform>> rotationObjArray;  // parts spun in flight; default none
  float rotationSpeed = 1.0f;                                   // degrees per second; default 1
  float stopDistance = GameConfig::WeaponMaxDistance;           // travel before self-release; default 100
  std::vector<engine::Ref<engine::Transform>> attackTriggerArray;  // rays along their forward; default none
  std::string shootSoundName;  // played at InitCmp; default empty: silent
  std::string boomSound;       // strike sound when a strike names none; default empty

  // Raised once per release; its handlers are dropped afterwards.
  engine::Event<> ActionOnReleaseEvent;

  virtual void InitCmp(std::shared_ptr<::WeaponData> weaponData, HeavenlyBodyEntity* heavenlyBodyEntity,
                       const glm::vec3& point, const glm::vec3& hitNormal);
  // Ends the weapon and parks it in the pool; a second call before the next spawn does nothing.
  virtual void OnRelease();
  // A held beam's new target point on the planet.
  void OnTouchMove(const glm::vec3& targetPos);

  // The weapon's progress record; none before initialisation and once released.
  const std::shared_ptr<::WeaponData>& WeaponData() const { return weaponData; }
  bool IsMove() const { return isMove; }
  float MoveDistance() const { return moveDistance; }

 protected:
  void Update() override;
  virtual void OnMove() = 0;
  virtual void OnRotation() = 0;
  // Runs right after the frame's move: each trigger in order sweeps from where it began the frame
  // to where it is now and strikes at its first hit.
  virtual void MoveUpdate();
  virtual void OnAttack(const glm::vec3& hitPoint) = 0;

  // The one way a weapon strikes; nothing happens once the weapon has been released. An empty
  // sound means the weapon's own boomSound.
  void DoAttack(const glm::vec3& hitPoint, std::string_view boomEffectName, float attackMultiple,
                std::string_view boomSoundName);

  // Which spawn this is; pending steps compare it with IsSpawn to learn whether they still act for
  // the spawn that started them.
  std::uint64_t SpawnGeneration() const { return spawnGeneration; }
  bool IsSpawn(std::uint64_t generation) const { return weaponData && generation == spawnGeneration; }
  // The battle controller's weapon spawn point, or null when there is none.
  static engine::Transform* GenerateWeaponRoot();
  float MoveSpeed() const;
  // Inside OnAttack: moves the weapon back along the frame's flight to where the striking trigger
  // stood when its ray found the surface, as if the frame's step had ended there. Nothing moves
  // when the step was no longer than a ray.
  void BackToStrike();

  engine::Ref<HeavenlyBodyEntity> _heavenlyBodyEntity;
  glm::vec3 _point{0.0f};
  glm::vec3 _hitNormal{0.0f, 1.0f, 0.0f};
  bool isMove = false;
  float moveDistance = 0.0f;
  engine::RaycastHit _hit;

 private:
  void Move();
  void RememberTriggerStarts();
  // The first hit of a trigger's rays cast from points along its way this frame, in _hit.
  bool SweepTrigger(const engine::Transform& trigger, const glm::vec3& start, std::uint32_t mask);

  std::shared_ptr<::WeaponData> weaponData;
  std::vector<glm::vec3> triggerStarts;  // each trigger's world position before this frame's move
  glm::vec3 strikeOffset{0.0f};          // from the striking trigger's end back to its ray's origin
  std::uint64_t spawnGeneration = 0;
  bool spawned = false;  // initialised and not yet released
};
