// The planet in the middle of the scene: it wraps the voxel volume, checks every weapon strike
// against the planet's defence, carves the strikes that get through and throws out their debris,
// regenerates the intact planet (and drops the debris) on reset or planet change, and reports how
// long the player stays on a planet.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/render/DebrisField.h"
#include "engine/core/Object.h"
#include "engine/tasks/Sequence.h"
#include "engine/tasks/WaitForSeconds.h"
#include "game/DestructionRecord.h"
#include "game/HeavenlyBodyData.h"
#include "util/CoroutineManager.h"
#include "voxel/ModifyMode.h"
#include "voxel/VoxelSurfaceBuilder.h"
#include "voxel/VoxelVolume.h"
#include "voxel/VoxelWorldGenerator.h"

class WeaponEntity;

namespace engine {
class Material;
}

class HeavenlyBodyEntity : public engine::Component {
 public:
  using Callback = std::function<void()>;

  // Editor references (default none) and the mode of every strike (default Empty).
  engine::Ref<voxel::VoxelVolume> voxelGenerator;
  engine::Ref<voxel::VoxelWorldGenerator> _worldGenerator;
  engine::Ref<voxel::VoxelSurfaceBuilder> _gpuV2;
  voxel::ModifyMode VoxelModifyMode = voxel::ModifyMode::Empty;

  // The current planet's record; none before InitCmp and after Release.
  const std::shared_ptr<::HeavenlyBodyData>& HeavenlyBodyData() const { return heavenlyBodyData; }
  // Seconds counted on the current planet.
  int LengthOfStay() const { return _lengthOfStay; }
  // The share (0 .. 1) of the planet's rock the strikes since its last reset removed, and the
  // best share ever reached on this planet (kept in the preference store).
  float DestroyedShare() const;
  float BestDestroyedShare() const;

  // First initialisation: one second of game time later the intact planet of the record's own
  // shape and look is generated; when its surface is complete, loadComplete runs and the stay
  // timer starts.
  void InitCmp(std::shared_ptr<::HeavenlyBodyData> data, Callback loadComplete);
  // Switches to planet `id`: its material, its shape, its record, the intact planet, a fresh
  // stay count.
  // An unknown planet or a missing material changes nothing; loadComplete still runs, a frame
  // later, so a loading cover waiting for it closes.
  void ChangeMaterial(int id, Callback loadComplete);
  // Regenerates the intact planet; callback runs once its surface is complete.
  void OnReset(Callback callback, bool isLog);
  // One weapon strike at hitPoint with the weapon's radius times attackMultiple; a strike the
  // defence stops shows the defence effect and a tip that the weapon is too weak. Virtual so
  // tests can stand in for the planet.
  virtual void OnHit(const glm::vec3& hitPoint, WeaponEntity* weapon, std::string_view boomSound, const glm::vec3& hitNormal,
             std::string_view boomEffectName, float attackMultiple);
  // The debris of the planet's strikes, on the volume's object; made with the first strike or
  // reset, null while the planet has no volume.
  engine::DebrisField* Debris();
  // The colour of the rock a strike at `point` throws out: the planet material's tint at and
  // above its intact base radius, the interior layer at the point's depth below it.
  glm::vec3 StrikeColor(const glm::vec3& point);
  // Drops the record and destroys the planet object.
  void Release();

  void OnDestroy() override;
  // The best shares not stored yet go to the preference store before the game may stop.
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  static engine::Sequence DelayedFirstLoad(engine::Ref<HeavenlyBodyEntity> self, Callback completion);
  static engine::Sequence StayTimer(engine::Ref<HeavenlyBodyEntity> self);
  static engine::Sequence Deferred(Callback callback);
  static void CompleteLater(Callback callback);

  const LocalModels::Bean::HeavenlyBody_Item* Row() const;
  // The planet's own shape (its file under Planet/) for the generator and its material for the
  // surface, the material's interior measured from that shape's radius. Takes effect at the
  // next regeneration.
  void ApplyLook(const std::string& prefabName, const std::shared_ptr<engine::Material>& material);
  void ApplyRecordLook();
  void StartStayTimer();
  void CountStaySecond();
  void RestartStay();
  void Carve(const glm::vec3& centre, float radius);
  void ThrowDebris(const glm::vec3& point, const glm::vec3& normal, float radius, bool spray);
  // Shakes the camera, flashes the screen and, for big strikes, rumbles; not for bullets (they
  // come many a second) nor while a press weapon is aimed.
  static void FeelImpact(float radius, const WeaponEntity& weapon);
  static void ShowEffect(std::string_view name, const glm::vec3& at, const glm::vec3& up);
  void ShowTooWeakTip();

  std::shared_ptr<::HeavenlyBodyData> heavenlyBodyData;
  int _lengthOfStay = 0;
  std::map<int, bool> _dicSecondTimeLog;
  std::map<int, bool> _dicMinTimeLog;
  engine::WaitForSeconds _seconds{1.0f};
  YieldTask::CoroutineManager::Task firstLoadTask;
  YieldTask::CoroutineManager::Task stayTask;
  std::string eventKey;  // kept between events (one comes with every strike), so reporting does not allocate
  std::string eventValue;
  std::optional<double> lastTooWeakTipTime;  // real time of the last too-weak tip
  engine::Ref<engine::DebrisField> debris;
  std::uint64_t tintMaterial = 0;  // the material whose tint strikeTint holds; 0: none yet
  glm::vec3 strikeTint{0.5f};
  DestructionRecord destruction;
};
