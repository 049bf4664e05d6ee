/*
 * Runs the planet on screen: its look and shape, its voxel volume, the strikes on it and the time
 * the player stays. The first load and a planet change both go through ApplyLook and then OnReset,
 * because the generator needs the new settings before it rebuilds. OnHit takes a strike from the
 * defence check to the crater, debris, best share and camera sway. Row() links these parts, as its
 * ID keys both the record and the logged events. Asynchronous work holds the entity by Ref and
 * looks it up again after each wait.
 */
#include "game/HeavenlyBodyEntity.h"

#include <charconv>
#include <string>
#include <utility>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialTint.h"
#include "engine/resources/Resources.h"
#include "game/GameConfig.h"
#include "game/GameManager.h"
#include "game/ImpactFeel.h"
#include "game/PlanetShape.h"
#include "sdk/SdkManager.h"
#include "tables/data/DataModuleManger.h"
#include "tables/data/HeavenlyBodyDataModule.h"
#include "ui/PopupBoxManager.h"
#include "util/PoolManager.h"
#include "voxel/SphereEdit.h"
#include "voxel/VoxelDebrisGround.h"
#include "weapons/WeaponEntity.h"
#include "weapons/WeaponEntity_SingleBullet.h"

namespace {

constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsMilestoneStep = 10;
// Every strike edits single voxels (depth 7) of the volume's one channel; the value is the
// distance, in voxel sizes, for the modes that use one.
constexpr int kStrikeDepth = 7;
constexpr float kStrikeValue = 2.0f;
constexpr int kStrikeDimension = 0;
// Told when the defence holds, at most once per interval of real time.
constexpr std::string_view kTooWeakTip = "武器威力不足，升级后再来！";
constexpr double kTooWeakTipInterval = 2.0;

// `out` = prefix + number, reusing out's storage (strikes come many a second).
void AssignNumbered(std::string& out, std::string_view prefix, int number) {
  // A 32-bit int takes at most 11 characters, as in -2147483648, so the conversion cannot run out
  // of room.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.assign(prefix).append(digits, end);
}

}  // namespace

// Null before InitCmp and after Release, so callers have to check. The pointer is borrowed from
// the current record; don't keep it across a planet change.
const LocalModels::Bean::HeavenlyBody_Item* HeavenlyBodyEntity::Row() const {
  if (!heavenlyBodyData || !heavenlyBodyData->HeavenlyBodyDataTemp()) return nullptr;
  return heavenlyBodyData->HeavenlyBodyDataTemp()->DataTemp().get();
}

float HeavenlyBodyEntity::DestroyedShare() const {
  voxel::VoxelVolume* volume = voxelGenerator.Get();
  return volume ? volume->Volume().DestroyedShare() : 0.0f;
}

float HeavenlyBodyEntity::BestDestroyedShare() const {
  const auto* row = Row();
  return row ? destruction.Best(row->ID) : 0.0f;
}

// The bests are loaded before any strike can offer a share. Loading itself starts a second later,
// in DelayedFirstLoad.
void HeavenlyBodyEntity::InitCmp(std::shared_ptr<::HeavenlyBodyData> data, Callback loadComplete) {
  heavenlyBodyData = std::move(data);
  destruction.Load();
  RestartStay();
  engine::Ref<HeavenlyBodyEntity> self(this);
  // Runs when the volume has loaded. The caller's callback goes first and may destroy the entity,
  // so the entity is looked up again before its stay timer starts.
  Callback completion = [self, loadComplete = std::move(loadComplete)] {
    if (loadComplete) loadComplete();
    if (HeavenlyBodyEntity* entity = self.Get()) entity->StartStayTimer();
  };
  firstLoadTask = YieldTask::CoroutineManager::CreateCoroutine(DelayedFirstLoad(self, std::move(completion)), true);
}

engine::Sequence HeavenlyBodyEntity::DelayedFirstLoad(engine::Ref<HeavenlyBodyEntity> self, Callback completion) {
  co_await GameConfig::WaitForSeconds_One;
  // The entity may have been destroyed during the wait; then nothing is loaded and the completion
  // does not run.
  if (HeavenlyBodyEntity* entity = self.Get()) {
    entity->ApplyRecordLook();
    entity->OnReset(std::move(completion), false);
  }
}

void HeavenlyBodyEntity::ApplyRecordLook() {
  const auto* row = Row();
  if (!row) return;
  const auto material = engine::Resources::Load<engine::Material>(std::string(GameConfig::MaterialPath) + row->PrefabName);
  ApplyLook(row->PrefabName, material);
}

// Sets the shape and the surface material but rebuilds nothing; the change of shape shows once
// OnReset runs the generator.
void HeavenlyBodyEntity::ApplyLook(const std::string& prefabName, const std::shared_ptr<engine::Material>& material) {
  voxel::VoxelWorldGenerator* generator = _worldGenerator.Get();
  if (generator) {
    // Has to come before surfaceRadius is taken from the settings below, or the material's layers
    // would be measured from the previous planet's radius. If no shape loads, the current settings
    // stay.
    if (const auto shape = PlanetShape::Load(prefabName)) generator->settings = *shape;
  }
  voxel::VoxelSurfaceBuilder* builder = _gpuV2.Get();
  if (!builder) {
    engine::Log::Error("HeavenlyBodyEntity: the planet has no surface builder for its material");
    return;
  }
  if (!material) return;
  // The interior's layers lie at depths below this planet's own radius. The material is this
  // planet's alone (named after it, as its shape is), so it takes the radius itself.
  if (generator) material->interior.surfaceRadius = generator->settings.radius;
  builder->SetSurfaceMaterial(material);
}

// Rebuilds the planet from the generator's current settings. The callback is run on the failure
// path too, so a caller waiting for it is not left hanging.
void HeavenlyBodyEntity::OnReset(Callback callback, bool isLog) {
  if (engine::DebrisField* field = Debris()) field->Clear();
  destruction.Save();
  voxel::VoxelVolume* volume = voxelGenerator.Get();
  voxel::VoxelWorldGenerator* generator = _worldGenerator.Get();
  if (volume && generator) {
    // Installed before the rebuild starts, so its completion cannot be missed. It is set even when
    // the caller gave no callback, which replaces the one from an earlier load.
    volume->SetLoadCompleteCallback([callback = std::move(callback)] {
      if (callback) callback();
    });
    generator->ReInitAndApply();
  } else {
    engine::Log::Error("HeavenlyBodyEntity: the planet has no voxel volume or world generator to reset");
    CompleteLater(std::move(callback));
  }
  if (!isLog) return;
  if (const auto* row = Row()) {
    SdkManager::LogEvent("Planet_Reset_Id_" + std::to_string(row->ID));
  }
}

// Looks up the table row, the material and the player's record before changing anything, so any
// failure leaves the current planet whole. Each failure still completes the callback through
// CompleteLater.
void HeavenlyBodyEntity::ChangeMaterial(int id, Callback loadComplete) {
  const auto module = DataModuleManger::GetDataModule<HeavenlyBodyDataModule>();
  const auto item = module ? module->GetData(id) : nullptr;
  if (!item || !item->DataTemp()) {
    engine::Log::Error("HeavenlyBodyEntity: there is no planet " + std::to_string(id) + " to change to");
    CompleteLater(std::move(loadComplete));
    return;
  }
  const std::string path = std::string(GameConfig::MaterialPath) + item->DataTemp()->PrefabName;
  const auto material = engine::Resources::Load<engine::Material>(path);
  if (!material) {
    engine::Log::Error("HeavenlyBodyEntity: planet " + std::to_string(id) + " has no material at \"" + path +
                       "\"; the planet stays as it is");
    CompleteLater(std::move(loadComplete));
    return;
  }
  ::PlayerData* player = GameManager::Instance ? GameManager::Instance->PlayerData() : nullptr;
  std::shared_ptr<::HeavenlyBodyData> record = player ? player->GetHeavenlyBodyData(id) : nullptr;
  if (!record) {
    engine::Log::Error("HeavenlyBodyEntity: the player has no record of planet " + std::to_string(id));
    CompleteLater(std::move(loadComplete));
    return;
  }
  // From here on the change goes through. The look comes before OnReset because the rebuild reads
  // the settings it puts in the generator.
  ApplyLook(item->DataTemp()->PrefabName, material);
  heavenlyBodyData = std::move(record);
  OnReset(std::move(loadComplete), false);
  SdkManager::LogEvent("Select_Planet_Id_" + std::to_string(item->DataTemp()->ID));
  // The stay timer keeps running; only its count and milestones start over, so they are reported
  // for the new planet.
  RestartStay();
}

// Resolves one hit. A refused hit gives the weapon back and shows the defence effect; an accepted
// one carves the planet, and releasing the weapon is then left to others.
void HeavenlyBodyEntity::OnHit(const glm::vec3& hitPoint, WeaponEntity* weapon, std::string_view boomSound,
                               const glm::vec3& hitNormal, std::string_view boomEffectName, float attackMultiple) {
  // Played before the checks, so a refused hit is heard as well.
  if (GameManager::Instance) GameManager::Instance->PlaySound(boomSound);
  const auto* planet = Row();
  const ::WeaponData* record = weapon ? weapon->WeaponData().get() : nullptr;
  // A weapon already released (or never initialised) has no record and cannot strike.
  if (!planet || !record || !record->WeaponDataTemp() || !record->WeaponLevelUpDataTemp()) return;
  // One number serves as both strength and crater size. An Attack_Radius of 2 with a multiple of
  // 1.5 gives 3: a Defensive of 4 refuses it, while a Defensive of exactly 3 lets it through.
  const float radius = record->WeaponLevelUpDataTemp()->DataTemp()->Attack_Radius * attackMultiple;
  if (planet->Defensive > radius) {
    // A released weapon has no record, so `record` must not be read after this call.
    weapon->OnRelease();
    ShowEffect("Defensive", hitPoint, hitNormal);
    ShowTooWeakTip();
    return;
  }
  if (!boomEffectName.empty()) ShowEffect(boomEffectName, hitPoint, hitNormal);
  Carve(hitPoint, radius);
  ThrowDebris(hitPoint, hitNormal, radius, record->WeaponDataTemp()->IsLight());
  // Comes after Carve because the share is read from the volume that Carve edits.
  destruction.Offer(planet->ID, DestroyedShare());
  FeelImpact(radius, *weapon);
  AssignNumbered(eventKey, "Destroy_Planet_Id_", planet->ID);
  AssignNumbered(eventValue, "", record->WeaponDataTemp()->DataTemp()->ID);
  SdkManager::LogEvent(eventKey, eventValue);
}

void HeavenlyBodyEntity::ShowTooWeakTip() {
  // Held and salvo weapons are refused many times a second; one tip is enough to read.
  const double now = engine::Time::RealtimeSinceStartup();
  // The first refusal always shows the tip. Suppressed ones leave the time alone, so the interval
  // runs from the last tip shown: after one at 10.0 s, a refusal at 11.5 s is silent and one at
  // 12.0 s shows it again.
  if (lastTooWeakTipTime && now - *lastTooWeakTipTime < kTooWeakTipInterval) return;
  lastTooWeakTipTime = now;
  PopupBoxManager::ShowTip(std::string(kTooWeakTip));
}

void HeavenlyBodyEntity::Carve(const glm::vec3& centre, float radius) {
  voxel::VoxelVolume* volume = voxelGenerator.Get();
  if (!volume) {
    engine::Log::Error("HeavenlyBodyEntity: the planet has no voxel volume to strike");
    return;
  }
  voxel::SphereEdit edit;
  edit.centre = centre;
  // glm takes w first, so this is the identity: a sphere needs no turning.
  edit.rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  edit.radius = radius;
  edit.depth = kStrikeDepth;
  edit.value = kStrikeValue;
  edit.mode = VoxelModifyMode;
  edit.dimension = kStrikeDimension;
  volume->Volume().ModifySphere(edit);
}

// Finds the debris field on the volume's object, or adds one, and remembers it for later strikes.
// Null only while there is no volume.
engine::DebrisField* HeavenlyBodyEntity::Debris() {
  if (engine::DebrisField* field = debris.Get()) return field;
  voxel::VoxelVolume* volume = voxelGenerator.Get();
  if (!volume) return nullptr;
  engine::DebrisField* field = volume->gameObject->GetComponent<engine::DebrisField>();
  if (!field) field = volume->gameObject->AddComponent<engine::DebrisField>();
  // Gives the field this planet's voxels as its ground. The cached path above skips this, so it is
  // done once per field found.
  field->SetGround(std::make_shared<voxel::VoxelDebrisGround>(volume));
  debris = field;
  return field;
}

glm::vec3 HeavenlyBodyEntity::StrikeColor(const glm::vec3& point) {
  const voxel::VoxelVolume* volume = voxelGenerator.Get();
  const engine::Material* material = volume ? volume->DrawnMaterial().get() : nullptr;
  // With no material to read, the tint of the last strike is used again.
  if (!material) return strikeTint;
  // Worked out once per material: strikes come many a second.
  if (material->Id() != tintMaterial) {
    tintMaterial = material->Id();
    strikeTint = engine::MaterialTint::Of(*material);
  }
  // Below the intact surface the rock is the layer at that depth, as the hole's walls show it.
  const engine::PlanetInterior& interior = material->interior;
  // Depth is the intact radius minus the point's distance from the planet's centre: with a radius
  // of 5, a point 4.2 out lies 0.8 deep. A negative layer means none applies there, and the
  // surface tint is used.
  const int layer = interior.LayerAt(interior.surfaceRadius - glm::length(point - volume->transform->Position()));
  return layer < 0 ? strikeTint : interior.layers[layer].color;
}

void HeavenlyBodyEntity::ThrowDebris(const glm::vec3& point, const glm::vec3& normal, float radius, bool spray) {
  engine::DebrisField* field = Debris();
  if (!field) return;
  engine::DebrisBurst burst;
  burst.point = point;
  burst.normal = normal;
  burst.radius = radius;
  burst.color = StrikeColor(point);
  burst.spray = spray;
  field->Emit(burst);
}

// Adds the camera sway, the screen flash and, if the strike's feel asks for it, the rumble. Single
// bullets get none of these.
void HeavenlyBodyEntity::FeelImpact(float radius, const WeaponEntity& weapon) {
  if (dynamic_cast<const WeaponEntity_SingleBullet*>(&weapon)) return;
  GameManager* game = GameManager::Instance;
  ::CameraCtl* camera = game ? game->CameraCtl() : nullptr;
  // Shake ignores calls while a press weapon is aimed, but the flash and the rumble would not;
  // returning here holds all three back.
  if (!camera || camera->RotationBlocked()) return;
  const ImpactFeel feel = ImpactFeel::ForRadius(radius);
  camera->Shake(feel.shake, feel.seconds);
  if (ScreenFlash* flash = game->ScreenFlash()) flash->Flash(feel.flash, feel.seconds);
  if (feel.rumble) game->PlaySound(ImpactFeel::RumbleSound);
}

void HeavenlyBodyEntity::ShowEffect(std::string_view name, const glm::vec3& at, const glm::vec3& up) {
  // Its +Y along the strike's normal from the moment it is switched on, so its burst sprays out
  // of this strike, not along the last one.
  const glm::vec3 axis(0.0f, 1.0f, 0.0f);
  // A zero normal cannot be normalised without giving NaN, so such a strike leaves the effect
  // unturned.
  const glm::quat turn = glm::length(up) < 1e-12f ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f)
                                                  : glm::rotation(axis, glm::normalize(up));
  PoolManager::Instance().SpawnLimited<engine::Transform>(name, GameConfig::EffectPath, at, turn,
                                                          GameConfig::EffectsOutPerName);
}

void HeavenlyBodyEntity::StartStayTimer() {
  // A second timer would count every second twice.
  if (stayTask && stayTask->IsRuning()) return;
  stayTask = YieldTask::CoroutineManager::CreateCoroutine(StayTimer(this), true);
}

engine::Sequence HeavenlyBodyEntity::StayTimer(engine::Ref<HeavenlyBodyEntity> self) {
  // Ends when the entity is gone. The reference is tested before the wait, which uses the entity's
  // own wait object, and again after it, since the entity can be destroyed in between.
  while (self) {
    co_await self->_seconds;
    if (HeavenlyBodyEntity* entity = self.Get()) entity->CountStaySecond();
  }
}

// Reports each milestone once per stay: 10 to 50 seconds in the first minute, then every full
// minute up to 60. The 60-second mark belongs to the minute table, which is why the seconds stop
// at TotalSeconds - 1, or 5 steps.
void HeavenlyBodyEntity::CountStaySecond() {
  ++_lengthOfStay;
  const bool inSeconds = _lengthOfStay < kSecondsPerMinute;
  std::map<int, bool>& reported = inSeconds ? _dicSecondTimeLog : _dicMinTimeLog;
  const int step = inSeconds ? kSecondsMilestoneStep : kSecondsPerMinute;
  const int count = inSeconds ? GameConfig::TotalSeconds - 1 : GameConfig::TotalMin;
  // Walks the milestones already reached and reports the first one not done. At second 30, 10 and
  // 20 are done, so 30 is logged; at second 31 all three are done and nothing happens.
  for (int k = 1; k <= count && step * k <= _lengthOfStay; ++k) {
    bool& done = reported[step * k];
    if (done) continue;
    // Marked even when there is no row to log, so the milestone is not tried again.
    done = true;
    if (const auto* row = Row()) {
      AssignNumbered(eventKey, "Planet_LengthOfStay_Id_", row->ID);
      AssignNumbered(eventValue, "", step * k);
      SdkManager::LogEvent(eventKey, eventValue);
    }
    return;
  }
}

// Zeroes the count and clears the milestones, so a new stay can report them all again.
void HeavenlyBodyEntity::RestartStay() {
  _lengthOfStay = 0;
  // Every milestone has its entry from the start, so counting a stay allocates nothing later.
  for (int k = 1; k < GameConfig::TotalSeconds; ++k) _dicSecondTimeLog[kSecondsMilestoneStep * k] = false;
  for (int k = 1; k <= GameConfig::TotalMin; ++k) _dicMinTimeLog[kSecondsPerMinute * k] = false;
}

void HeavenlyBodyEntity::CompleteLater(Callback callback) {
  YieldTask::CoroutineManager::CreateCoroutine(Deferred(std::move(callback)), true);
}

// Takes the callback by value, so the coroutine owns it after CompleteLater has returned. The
// co_return is what makes this function a coroutine.
engine::Sequence HeavenlyBodyEntity::Deferred(Callback callback) {
  if (callback) callback();
  co_return;
}

void HeavenlyBodyEntity::Release() {
  // Dropping the record first makes Row() null, so a hit arriving before the object is gone carves
  // nothing.
  heavenlyBodyData.reset();
  engine::Destroy(gameObject);
}

void HeavenlyBodyEntity::OnApplicationPause(bool paused) {
  if (paused) destruction.Save();
}

void HeavenlyBodyEntity::OnApplicationQuit() { destruction.Save(); }

// Stops the pending first load and the endless stay loop along with the entity.
void HeavenlyBodyEntity::OnDestroy() {
  YieldTask::CoroutineManager::StopCoroutine(firstLoadTask);
  YieldTask::CoroutineManager::StopCoroutine(stayTask);
}
