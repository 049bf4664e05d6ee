// Shared flight of the aircraft: they fly by tweens from the weapon spawn point to a hover point
// above the target, aim, run a timed attack on the task runner, turn back, fly home and only
// then return to the pool. Every tween completion and timed step belongs to the spawn that
// started it and does nothing for a later spawn of the same object.
#pragma once

#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

#include "engine/render/LineRenderer.h"
#include "engine/tasks/Sequence.h"
#include "weapons/WeaponEntity.h"

class AircraftWeapon : public WeaponEntity {
 public:
  float delayReleaseTime = 1.0f;  // editor; seconds between the attack's end and the way home; per-kind default

  const glm::vec3& MovePos() const { return movePos; }

  void InitCmp(std::shared_ptr<::WeaponData> weaponData, HeavenlyBodyEntity* heavenlyBodyEntity,
               const glm::vec3& point, const glm::vec3& hitNormal) override;

 protected:
  explicit AircraftWeapon(float defaultDelayReleaseTime) : delayReleaseTime(defaultDelayReleaseTime) {}

  void OnMove() override {}
  void OnRotation() override {}
  void OnAttack(const glm::vec3&) override {}
  // The kind's own set-up after the shared one; most start the approach here.
  virtual void OnInit() = 0;
  virtual void OnMoveComplete() = 0;
  virtual void LookAtComplete() {}

  void StartApproach();
  void StartAim();
  void StartTurnBack();
  void StartReturn();
  // Runs a timed sequence of this spawn on the task runner.
  void RunSequence(engine::Sequence sequence);
  // Points the beam from `origin` to `to`.
  static void SetBeam(engine::LineRenderer* line, const glm::vec3& origin, const glm::vec3& to);
  // Grows the beam from its origin toward three target distances past the target over
  // `growTime` seconds.
  void GrowBeam(engine::LineRenderer* line, const engine::Transform* origin, float grown, float growTime) const;
  static void ShowBeam(engine::LineRenderer* line, bool shown);

  glm::vec3 movePos{0.0f};

 private:
  // A tween completion that acts only for the spawn that started the tween. The step is a template
  // argument so the completion holds two words and is stored without allocating.
  template <auto Step>
  std::function<void()> ForThisSpawn() {
    return [self = engine::Ref<AircraftWeapon>(this), generation = SpawnGeneration()] {
      AircraftWeapon* aircraft = self.Get();
      if (aircraft && aircraft->IsSpawn(generation)) (aircraft->*Step)();
    };
  }
  glm::vec3 HomePosition() const;
};
