// Turns touches on the planet into attacks: loads the planet, keeps the selected weapon, follows
// the first touch every frame, casts rays from the camera into the planet and spawns weapon
// objects at the touched point (one per tap, repeatedly while a press weapon is held, one beam
// that follows the finger, or a salvo on a random grid).
#pragma once

#include <functional>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/RaycastHit.h"
#include "engine/tasks/Sequence.h"
#include "engine/tasks/WaitForSeconds.h"
#include "game/WeaponData.h"
#include "voxel/VoxelModifier.h"

class HeavenlyBodyEntity;
class WeaponEntity;

class BattleManager : public engine::Component {
 public:
  // Editor references (all default none).
  engine::Ref<voxel::VoxelModifier> voxelModifier;  // its shape decides whether targets snap to voxels
  engine::Ref<engine::Transform> heavenlyBodyRoot;  // parent of the planet object
  engine::Ref<engine::Transform> generateWeaponRoot;  // weapons start at its world position

  engine::Transform* GenerateWeaponRoot() const { return generateWeaponRoot.Get(); }
  voxel::VoxelModifier* VoxelModifier() const { return voxelModifier.Get(); }
  ::HeavenlyBodyEntity* HeavenlyBodyEntity() const;
  int SelectWeaponId() const { return selectWeaponId; }
  // Real time of the last tap attack; a tap before the weapon's AttackInsert has passed is dropped.
  double LastAttackTime() const { return _lastAttackTime; }
  const std::shared_ptr<::WeaponData>& SelectWeaponData() const { return selectWeaponData; }
  // A press weapon is being held on the planet; the camera does not turn meanwhile.
  bool IsPreAttack() const { return isPreAttack; }

  // Once, on the game manager's first frame: sets the modifier's mode and loads the selected planet.
  void Init();
  // Makes the planet object from its template and starts its first load.
  void LoadHeavenlyBody(int id);
  // The same button again deselects.
  void SelectWeapon(int id);
  // Attacks the point of the last successful ray cast with the selected weapon.
  void OnAttack();

  // Where a strike at a surface point lands: half a voxel inside and on the voxel grid when the
  // modifier uses the single-voxel shape, the point itself otherwise.
  glm::vec3 StrikePoint(const glm::vec3& point, const glm::vec3& normal) const;

  void Update() override;

 private:
  void TouchDown();
  void TouchUp(bool canAttack);
  void HeldStep();
  void HeldBeamStep();
  void HeldPressStep(const WeaponDataItem& item);
  void HoldBeam(WeaponEntity* beam);
  void OnHeldBeamReleased();
  void ReleaseHeldBeam();
  const WeaponDataItem* SelectedItem() const;
  bool CastFromScreen(const glm::vec3& screenPosition);
  void SendWeaponUseEvent() const;
  void SpawnByAmount(const glm::vec3& target);
  WeaponEntity* SpawnWeapon(const std::shared_ptr<::WeaponData>& record, const glm::vec3& start,
                            const glm::vec3& target);
  // Fires with the record and template it started with, whatever is selected later; its shots are
  // never held as the beam.
  engine::Sequence Salvo(std::shared_ptr<::WeaponData> record, glm::vec3 target);
  static void OnPlanetLoaded();

  engine::Ref<::HeavenlyBodyEntity> heavenlyBodyEntity;
  int selectWeaponId = 0;
  std::shared_ptr<::WeaponData> selectWeaponData;
  bool isPreAttack = false;

  engine::RaycastHit _hit;
  glm::vec3 inputPos{0.0f};
  bool isTouch = false;
  float _attackTime = 0.0f;
  engine::Ref<WeaponEntity> _weaponEntity;
  bool isFirst = true;
  double _lastAttackTime = 0.0;
  const engine::WaitForSeconds _waitForSeconds{0.1f};
};
