/*
 * Runs a held beam frame by frame: OnMove() turns the sound on, places the line, lets the kind do
 * its work and strikes whenever attackTime has run out. InitCmp() zeroes that countdown, so the
 * first frame strikes, and OnRelease() silences the beam.
 */
#include "weapons/BeamWeapon.h"

#include <utility>

#include "engine/core/Time.h"

void BeamWeapon::InitCmp(std::shared_ptr<::WeaponData> weaponData, HeavenlyBodyEntity* heavenlyBodyEntity,
                         const glm::vec3& point, const glm::vec3& hitNormal) {
  WeaponEntity::InitCmp(std::move(weaponData), heavenlyBodyEntity, point, hitNormal);
  attackTime = 0.0f;
}

void BeamWeapon::OnRelease() {
  SetIsTouch(false);
  WeaponEntity::OnRelease();
}

void BeamWeapon::SetIsTouch(bool value) {
  // Play and Stop happen only on a change; OnMove() passes true every frame and would otherwise
  // restart the sound.
  if (value == _isTouch) return;
  _isTouch = value;
  engine::AudioSource* source = _audioSource.Get();
  if (!source) return;
  if (value) {
    source->Play();
  } else {
    source->Stop();
  }
}

void BeamWeapon::OnMove() {
  SetIsTouch(true);
  PlaceLine();
  OnBeamFrame();
  if (attackTime <= 0.0f) {
    DoAttack(_point, boomEffectName, 1.0f, "");
    // The strike may have been refused and the beam released: it holds no record then.
    if (WeaponData()) attackTime = WeaponData()->WeaponDataTemp()->DataTemp()->AttackInsert;
  } else {
    attackTime -= engine::Time::DeltaTime();
  }
}

void BeamWeapon::PlaceLine() {
  engine::LineRenderer* line = _lineRenderer.Get();
  if (!line) return;
  const engine::Transform* origin = GenerateWeaponRoot();
  line->SetPositionCount(2);
  // Starts at the weapon's own position when there is no spawn root.
  line->SetPosition(0, origin ? origin->Position() : transform->Position());
  line->SetPosition(1, _point);
}
