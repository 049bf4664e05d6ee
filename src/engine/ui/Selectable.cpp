/*
 * Turns the press state and the interactable checks into a tint on one graphic. The pointer
 * handlers and OnDisable change the state and tint at once; LateUpdate tints again, so a changed
 * flag, colour or canvas group shows without any notification.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace engine {

bool Selectable::IsInteractable() const {
  if (!interactable) return false;
  for (const Transform* t = transform; t; t = t->Parent()) {
    const CanvasGroup* group = t->gameObject->GetComponent<CanvasGroup>();
    if (group && group->IsEnabled() && !group->interactable) return false;
  }
  return true;
}

Graphic* Selectable::GetTargetGraphic() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return GetComponent<Graphic>();
}

Image* Selectable::GetImage() const { return dynamic_cast<Image*>(GetTargetGraphic()); }

void Selectable::OnPointerDown(PointerEventData& /*eventData*/) {
  pressed = true;
  ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData& /*eventData*/) {
  pressed = false;
  ApplyTint();
}

// A widget disabled mid-press would otherwise still count as held once it is enabled again.
void Selectable::OnDisable() {
  pressed = false;
  ApplyTint();
}

void Selectable::ApplyTint() {
  Graphic* g = GetTargetGraphic();
  if (!g) return;
  if (!IsInteractable()) {
    g->SetTint(disabledColor);
  } else {
    g->SetTint(pressed ? pressedColor : normalColor);
  }
}

}  // namespace engine
