/*
 * Adds the frame's game time times speed to an offset, folds it back and writes it to the material
 * bound in Start.
 */
#include "util/UVAnimationBase.h"

#include "engine/core/Time.h"

void UVAnimationBase::Start() { material = BindMaterial(); }

void UVAnimationBase::Update() {
  if (!material) return;
  Advance(engine::Time::DeltaTime() * offsetSpeed);
  _offset = glm::vec2(Wrap(_offset.x), Wrap(_offset.y));
  material->SetTextureOffset(engine::Material::kMainTex, _offset);
}

void UVAnimationBase::Advance(float amount) {
  switch (uvTarget) {
    case UVTarget::X:
      _offset.x += amount;
      break;
    case UVTarget::Y:
      _offset.y += amount;
      break;
    case UVTarget::All:
      _offset.y += amount;
      _offset.x += amount;
      break;
  }
}

// Takes off a single repeat per call: 1.25 gives 0.25 and -1.25 gives -0.25.
float UVAnimationBase::Wrap(float value) {
  if (value <= -1.0f) value += 1.0f;
  if (value >= 1.0f) value -= 1.0f;
  return value;
}
