/*
 * Update follows the first touch: TouchDown records where it began and whether a press weapon is
 * aimed at the planet, HeldStep fires while it stays down, and TouchUp ends the hold and may fire
 * a tap. These paths call CastFromScreen before OnAttack, because OnAttack takes its target from
 * the stored `_hit`. From there SpawnByAmount makes a single weapon, a held beam or a salvo. Two
 * separate timers limit the rate: `_attackTime` counts down between held shots, and
 * `_lastAttackTime` spaces taps.
 */
#include "game/BattleManager.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Layers.h"
#include "engine/resources/Resources.h"
#include "engine/ui/EventSystem.h"
#include "game/CameraCtl.h"
#include "game/CellUtils.h"
#include "game/GameConfig.h"
#include "game/GameManager.h"
#include "game/HeavenlyBodyEntity.h"
#include "sdk/SdkManager.h"
#include "ui/PopupBoxManager.h"
#include "ui/UIManager.h"
#include "util/CoroutineManager.h"
#include "util/PoolManager.h"
#include "weapons/WeaponEntity.h"

namespace {

constexpr float kRayLength = 1000.0f;
constexpr float kVoxelPointOffset = -0.5f;
constexpr float kStillTouch = 1e-10f;  // squared pixels: any larger movement is a camera drag

::PlayerData* Progress() { return GameManager::Instance ? GameManager::Instance->PlayerData() : nullptr; }

// Null while the game manager or its camera controller is missing; CastFromScreen then reports a
// miss.
engine::Camera* GameCamera() {
  CameraCtl* cameraCtl = GameManager::Instance ? GameManager::Instance->CameraCtl() : nullptr;
  return cameraCtl ? cameraCtl->Camera() : nullptr;
}

}  // namespace

void BattleManager::Init() {
  if (voxelModifier) voxelModifier->mode = voxel::ModifyMode::Set;
  if (CameraCtl* cameraCtl = GameManager::Instance ? GameManager::Instance->CameraCtl() : nullptr) {
    // The callback holds a Ref and tests it, so it answers false once this component is gone.
    cameraCtl->isPreAttack = [self = engine::Ref<BattleManager>(this)] { return self && self->IsPreAttack(); };
  }
  ::PlayerData* progress = Progress();
  if (!progress) {
    engine::Log::Error("BattleManager: there is no player progress yet, so no planet is loaded.");
    return;
  }
  LoadHeavenlyBody(progress->SelectHeavenlyBodyId());
}

void BattleManager::LoadHeavenlyBody(int id) {
  ::PlayerData* progress = Progress();
  std::shared_ptr<HeavenlyBodyData> record = progress ? progress->GetHeavenlyBodyData(id) : nullptr;
  // An unknown id falls back to the first planet; without progress or with an empty list, the
  // error below ends the load.
  if (!record && progress && !progress->GetAllHeavenlyBodyData().empty()) {
    engine::Log::Error("BattleManager: there is no planet " + std::to_string(id) + "; the first planet is loaded.");
    record = progress->GetAllHeavenlyBodyData().front();
  }
  if (!record) {
    engine::Log::Error("BattleManager: there is no planet to load.");
    return;
  }
  const std::string path = std::string(GameConfig::HeavenlyBodyPrefabPath) + "HeavenlyBody";
  auto source = engine::Resources::Load<engine::Template>(path);
  engine::GameObject* object = source ? engine::Instantiate(source, heavenlyBodyRoot.Get()) : nullptr;
  ::HeavenlyBodyEntity* entity = object ? object->GetComponent<::HeavenlyBodyEntity>() : nullptr;
  if (!entity) {
    engine::Log::Error("BattleManager: the planet template \"" + path + "\" could not be made.");
    // An object without the entity component is removed again, so no unusable planet stays under
    // the root.
    if (object) engine::Destroy(object);
    return;
  }
  heavenlyBodyEntity = entity;
  engine::Transform* placement = object->transform;
  placement->SetParent(heavenlyBodyRoot.Get(), false);
  // The local pose is reset after parenting, so the planet sits exactly on its root whatever pose
  // the template carries.
  placement->SetLocalPosition(glm::vec3(0.0f));
  placement->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  placement->SetLocalScale(glm::vec3(1.0f));
  // The callback is static and uses no member, so it does not depend on this component still being
  // alive.
  entity->InitCmp(record, &BattleManager::OnPlanetLoaded);
}

void BattleManager::OnPlanetLoaded() {
  engine::Transform* cover = GameManager::Instance ? GameManager::Instance->LoadingView() : nullptr;
  if (cover) cover->gameObject->SetActive(false);
  UIManager::getInstance().DoClose("UILoadingView");
}

void BattleManager::SelectWeapon(int id) {
  if (id == selectWeaponId) {
    selectWeaponId = 0;
    selectWeaponData.reset();
    return;
  }
  selectWeaponId = id;
  ::PlayerData* progress = Progress();
  // If no record is found, the id still counts as selected but SelectedItem returns null, so
  // nothing is fired.
  selectWeaponData = progress ? progress->GetWeaponData(id) : nullptr;
  SdkManager::LogEvent("Select_Weapon_Id_" + std::to_string(id));
}

::HeavenlyBodyEntity* BattleManager::HeavenlyBodyEntity() const { return heavenlyBodyEntity.Get(); }

const WeaponDataItem* BattleManager::SelectedItem() const {
  return selectWeaponData ? selectWeaponData->WeaponDataTemp().get() : nullptr;
}

void BattleManager::Update() {
  if (engine::Input::TouchCount() == 0) return;
  const engine::Touch& first = engine::Input::GetTouch(0);
  const engine::EventSystem* events = engine::EventSystem::Current();
  if (events && events->IsPointerOverGameObject(first.fingerId)) return;
  if (engine::Input::TouchCount() == 1) {
    if (first.phase == engine::TouchPhase::Began) TouchDown();
    if (first.phase == engine::TouchPhase::Ended) TouchUp(true);
    // The system took the touch away: end it like a lift, but it was no tap.
    if (first.phase == engine::TouchPhase::Canceled) TouchUp(false);
  }
  // Runs after the phases are handled, so a touch that began in this frame can already fire, and
  // one that just ended cannot.
  if (isTouch) HeldStep();
}

void BattleManager::TouchDown() {
  isTouch = true;
  inputPos = engine::Input::MousePosition();
  isPreAttack = false;
  const WeaponDataItem* item = SelectedItem();
  // A hold starts only if the touch goes down on the planet with a press weapon selected; sliding
  // onto the planet later does not start one. The flag also blocks the camera's rotation through
  // the callback set in Init.
  if (item && item->IsPress() && CastFromScreen(inputPos)) isPreAttack = true;
}

void BattleManager::HeldStep() {
  if (!isPreAttack) return;
  // A hit also refreshes `_hit`, so the steps below aim at the finger's current position.
  if (!CastFromScreen(engine::Input::MousePosition())) {
    // The finger left the planet; the beam comes back when it returns.
    ReleaseHeldBeam();
    return;
  }
  const WeaponDataItem* item = SelectedItem();
  if (!item) return;
  if (item->IsLight()) {
    HeldBeamStep();
  } else {
    HeldPressStep(*item);
  }
}

void BattleManager::HeldBeamStep() {
  // Only TouchUp sets `isFirst` again, so one touch reports at most one held use, however many
  // shots it fires.
  if (isFirst) SendWeaponUseEvent();
  isFirst = false;
  if (!_weaponEntity) {
    // After the planet refused a beam, the next one follows at the beam's own cadence.
    if (_attackTime > 0.0f) {
      _attackTime -= engine::Time::DeltaTime();
      return;
    }
    OnAttack();
  }
  // Read again because OnAttack may have failed to make a beam; a new beam gets its first move in
  // the same frame.
  if (WeaponEntity* beam = _weaponEntity.Get()) beam->OnTouchMove(_hit.point);
}

void BattleManager::HeldPressStep(const WeaponDataItem& item) {
  // The first shot of a touch fires at once, since TouchUp leaves the timer at 0. After that, an
  // AttackInsert of 0.5 with frames of 0.25 s counts 0.5, 0.25, 0 and fires on the frame after it
  // reaches 0.
  if (_attackTime > 0.0f) {
    _attackTime -= engine::Time::DeltaTime();
    return;
  }
  if (isFirst) SendWeaponUseEvent();
  isFirst = false;
  OnAttack();
  _attackTime = item.DataTemp()->AttackInsert;
}

void BattleManager::TouchUp(bool canAttack) {
  // Only a touch that went down outside the UI can be a tap on the planet.
  const bool wasTouching = isTouch;
  // The hold state is cleared before any early return, so a cancelled touch or a drag leaves no
  // beam or cooldown for the next one.
  isTouch = false;
  isPreAttack = false;
  _attackTime = 0.0f;
  isFirst = true;
  ReleaseHeldBeam();
  if (!canAttack || !wasTouching) return;
  const glm::vec3 moved = engine::Input::MousePosition() - inputPos;
  // Both sides are squared, so the limit is a movement of 1e-5 pixels.
  if (glm::dot(moved, moved) >= kStillTouch) return;
  // Sets `_hit` for OnAttack, and keeps the tip about choosing a weapon to touches that land on
  // the planet.
  if (!CastFromScreen(inputPos)) return;
  const WeaponDataItem* item = SelectedItem();
  if (!item) {
    PopupBoxManager::ShowTip("请选择武器进攻！");
    return;
  }
  // Press weapons fire from HeldStep while the finger is down, so the lift must not add another
  // shot.
  if (item->IsPress()) return;
  // Taps are spaced in real time, whereas the held countdown uses the frame's DeltaTime.
  if (engine::Time::RealtimeSinceStartup() - _lastAttackTime < item->DataTemp()->AttackInsert) return;
  SendWeaponUseEvent();
  OnAttack();
  _lastAttackTime = engine::Time::RealtimeSinceStartup();
}

bool BattleManager::CastFromScreen(const glm::vec3& screenPosition) {
  const engine::Camera* camera = GameCamera();
  if (!camera) return false;
  engine::RaycastHit hit;
  const std::uint32_t mask = engine::Layers::Mask(engine::Layers::kHeavenlyBody);
  if (!engine::Physics::Raycast(camera->ScreenPointToRay(screenPosition), kRayLength, mask, hit)) return false;
  // Replaced only on success, so a miss keeps the last point that was hit.
  _hit = hit;
  return true;
}

void BattleManager::SendWeaponUseEvent() const {
  const WeaponDataItem* item = SelectedItem();
  if (!item) return;
  const ::HeavenlyBodyEntity* planet = heavenlyBodyEntity.Get();
  // Stays 0 in the event when there is no planet or it has no data yet.
  int planetId = 0;
  if (planet && planet->HeavenlyBodyData()) planetId = planet->HeavenlyBodyData()->HeavenlyBodyDataTemp()->DataTemp()->ID;
  SdkManager::LogEvent("Use_Weapon_Id_" + std::to_string(item->DataTemp()->ID), std::to_string(planetId));
}

void BattleManager::OnAttack() {
  // SpawnByAmount uses the selected item without a null check, so the selection has to be tested
  // here.
  if (!SelectedItem()) return;
  SpawnByAmount(StrikePoint(_hit.point, _hit.normal));
}

glm::vec3 BattleManager::StrikePoint(const glm::vec3& point, const glm::vec3& normal) const {
  const voxel::VoxelModifier* modifier = voxelModifier.Get();
  if (modifier && modifier->shape == voxel::VoxelShape::SingleVoxel) {
    return modifier->GetVoxelPoint(point, normal, kVoxelPointOffset);
  }
  return point;
}

void BattleManager::SpawnByAmount(const glm::vec3& target) {
  if (!generateWeaponRoot) {
    engine::Log::Error("BattleManager: there is no weapon spawn point (generateWeaponRoot); nothing is fired.");
    return;
  }
  const WeaponDataItem* item = SelectedItem();
  const int amount = item->DataTemp()->Amount;
  if (amount <= 0) return;
  // A beam is the one object that follows the finger, whatever its row's amount.
  if (amount == 1 || item->IsLight()) {
    WeaponEntity* weapon = SpawnWeapon(selectWeaponData, generateWeaponRoot->Position(), target);
    if (weapon && item->IsLight()) HoldBeam(weapon);
    return;
  }
  YieldTask::CoroutineManager::CreateCoroutine(Salvo(selectWeaponData, target).WithOwner(this), true);
}

WeaponEntity* BattleManager::SpawnWeapon(const std::shared_ptr<::WeaponData>& record, const glm::vec3& start,
                                         const glm::vec3& target) {
  const WeaponDataItem* item = record ? record->WeaponDataTemp().get() : nullptr;
  if (!item) return nullptr;
  WeaponEntity* weapon =
      PoolManager::Instance().Spawn<WeaponEntity>(item->DataTemp()->PrefabName, GameConfig::WeaponPrefabPath, start);
  if (weapon) weapon->InitCmp(record, heavenlyBodyEntity.Get(), target, _hit.normal);
  return weapon;
}

// The parameters are taken by value because the coroutine is suspended between shots; a reference
// to the selected record would change or empty with the selection.
engine::Sequence BattleManager::Salvo(std::shared_ptr<::WeaponData> record, glm::vec3 target) {
  const WeaponDataItem* item = record ? record->WeaponDataTemp().get() : nullptr;
  if (!item) co_return;
  const std::vector<CellInfo> cells =
      CellUtils::GetCellInfo(item->CellWidthTotal(), item->CellHeightTotal(), item->DataTemp()->Amount, false);
  const float s = item->CellSize();
  // Centres the grid on the target: 3 cells of size 2 give (2 * 3 - 2) * -0.5 = -2, so indices 0,
  // 1 and 2 land at -2, 0 and 2.
  const float startX = (s * static_cast<float>(item->CellWidthTotal()) - s) * -0.5f;
  const float startY = (s * static_cast<float>(item->CellHeightTotal()) - s) * -0.5f;
  for (const CellInfo& cell : cells) {
    // A deselection ends the salvo; a switch to another weapon does not change it.
    if (!SelectedItem() || !generateWeaponRoot) co_return;
    const glm::vec3 offset(startX + s * static_cast<float>(cell.XIndex()), startY + s * static_cast<float>(cell.YIndex()),
                           0.0f);
    // Start and target shift by the same offset, so the path between them is equal for every shot.
    // A failed spawn ends the salvo.
    if (!SpawnWeapon(record, generateWeaponRoot->Position() + offset, target + offset)) co_return;
    co_await _waitForSeconds;
  }
}

void BattleManager::HoldBeam(WeaponEntity* beam) {
  _weaponEntity = beam;
  // The handler compares the beam it was made for with the current one, so a late release of an
  // earlier beam does not drop its successor.
  beam->ActionOnReleaseEvent.Subscribe([self = engine::Ref<BattleManager>(this), held = engine::Ref<WeaponEntity>(beam)] {
    if (self && self->_weaponEntity == held) self->OnHeldBeamReleased();
  });
}

void BattleManager::OnHeldBeamReleased() {
  // Released by someone else (the planet's defence) while the touch goes on.
  _weaponEntity.Reset();
  const WeaponDataItem* item = SelectedItem();
  _attackTime = item ? item->DataTemp()->AttackInsert : 0.0f;
}

void BattleManager::ReleaseHeldBeam() {
  WeaponEntity* beam = _weaponEntity.Get();
  // Cleared before OnRelease, so if that raises the release event, the handler from HoldBeam finds
  // no match and starts no cooldown.
  _weaponEntity.Reset();
  if (beam) beam->OnRelease();
}
