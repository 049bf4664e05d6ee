/*
 * Fits a root canvas to the screen and registers canvases with the UI system while they are
 * enabled. Refresh does the fitting; Awake calls it once so the rect is set early, and
 * CanvasScaler calls it when enabled.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiSystem.h"

namespace engine {

bool Canvas::IsRootCanvas() const {
  // The search starts at the parent so that this canvas does not find itself.
  const Transform* parent = transform->Parent();
  return !parent || !parent->gameObject->GetComponentInParent<Canvas>();
}

void Canvas::Refresh() {
  RectTransform* rt = GetRectTransform();
  if (!rt) {
    // Refresh runs every frame, so the flag limits this error to one report.
    if (!reportedMissingRect) Log::Error("Canvas on '" + gameObject->name + "' needs a RectTransform; it is not drawn.");
    reportedMissingRect = true;
    return;
  }
  if (!IsRootCanvas()) return;
  const glm::vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
  const CanvasScaler* scaler = GetComponent<CanvasScaler>();
  float scale = scaler && scaler->IsEnabled() ? scaler->ScaleFactorFor(screen) : 1.0f;
  if (!(scale > 0.0f) || !std::isfinite(scale)) scale = 1.0f;  // an empty screen must not collapse the tree
  scaleFactor = scale;
  rt->SetAnchorMin(glm::vec2(0.0f));
  rt->SetAnchorMax(glm::vec2(0.0f));
  rt->SetPivot(glm::vec2(0.5f));
  // A 1920x1080 screen at scale 1.5 gives a size of 1280x720, centred at (960, 540); the local
  // scale of 1.5 brings it back to full screen pixels.
  rt->SetSizeDelta(screen / scale);
  rt->SetAnchoredPosition(screen * 0.5f);
  if (rt->LocalScale() != glm::vec3(scale, scale, 1.0f)) rt->SetLocalScale({scale, scale, 1.0f});
  if (rt->LocalRotation() != glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) rt->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void Canvas::Awake() { Refresh(); }

void Canvas::OnEnable() {
  if (UiSystem* ui = UiSystem::Current()) ui->RegisterCanvas(this);
}

void Canvas::OnDisable() {
  if (UiSystem* ui = UiSystem::Current()) ui->UnregisterCanvas(this);
}

}  // namespace engine
