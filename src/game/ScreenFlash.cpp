/*
 * Stretches an image over the whole parent and keeps its object inactive until a flash switches it
 * on. From then on each Update lowers the alpha from the peak, and switches the object off once
 * the time has run out.
 */
#include "game/ScreenFlash.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

ScreenFlash* ScreenFlash::Create(engine::RectTransform* root) {
  engine::GameObject* veil = engine::GameObject::CreateWith<engine::RectTransform>("ScreenFlash", root);
  auto* rect = static_cast<engine::RectTransform*>(veil->transform);
  rect->SetAnchorMin(glm::vec2(0.0f));
  rect->SetAnchorMax(glm::vec2(1.0f));
  rect->SetSizeDelta(glm::vec2(0.0f));
  rect->SetAnchoredPosition(glm::vec2(0.0f));
  rect->SetAsFirstSibling();
  engine::Image* image = veil->AddComponent<engine::Image>();
  image->raycastTarget = false;
  image->color = glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
  ScreenFlash* flash = veil->AddComponent<ScreenFlash>();
  flash->image = image;
  veil->SetActive(false);
  return flash;
}

float ScreenFlash::Opacity() const { return image ? image->color.a : 0.0f; }

void ScreenFlash::Flash(float opacity, float duration) {
  if (!std::isfinite(opacity) || !std::isfinite(duration) || opacity <= 0.0f || duration <= 0.0f) return;
  // The comparison is with the alpha as it has faded by now, not with the last peak. An equal
  // opacity passes and restarts the fade.
  if (opacity < Opacity()) return;
  peak = std::min(opacity, 1.0f);
  seconds = left = duration;
  if (image) image->color.a = peak;
  gameObject->SetActive(true);
}

void ScreenFlash::Update() {
  left = std::max(0.0f, left - engine::Time::UnscaledDeltaTime());
  // With a peak of 0.8 and half the time left, t is 0.5 and the alpha 0.8 * 0.25 = 0.2.
  const float t = seconds > 0.0f ? left / seconds : 0.0f;
  // Eases out: bright at the strike, then quickly dim.
  if (image) image->color.a = peak * t * t;
  if (left <= 0.0f) gameObject->SetActive(false);
}
