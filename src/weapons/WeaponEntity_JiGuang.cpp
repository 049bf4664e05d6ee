#include "weapons/WeaponEntity_JiGuang.h"

#include "engine/core/Time.h"
#include "engine/render/Material.h"

void WeaponEntity_JiGuang::OnBeamFrame() {
  offset.x -= engine::Time::DeltaTime() * offsetSpeed;
  if (offset.x <= -1.0f) offset.x += 1.0f;
  engine::LineRenderer* line = _lineRenderer.Get();
  // The shared material on purpose: every laser's line scrolls together.
  if (line && line->sharedMaterial) line->sharedMaterial->SetTextureOffset(engine::Material::kMainTex, offset);
}
