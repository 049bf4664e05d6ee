/*
 * Sends every change of value through Set, which applies the group's rules, updates the checkmark
 * and notifies last, so listeners see the group settled.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::SetIsOn(bool value) { Set(value, true); }

void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::SetGroup(ToggleGroup* value) {
  if (ToggleGroup* old = group.Get()) old->Remove(this);
  group = value;
  if (!value) return;
  value->Add(this);
  // Joining a group that already has a toggle on: only one may stay on.
  if (isOn && value->ActiveToggle() != this) value->TurnOthersOff(this);
}

void Toggle::Set(bool value, bool notify) {
  if (value == isOn) return;
  ToggleGroup* g = group.Get();
  if (!value && g && !g->allowSwitchOff && !g->AnyOtherOn(this)) return;
  // Must be stored before TurnOthersOff: a group that forbids switching off lets the others go off
  // only because this one already counts as on.
  isOn = value;
  ShowGraphic();
  if (value && g) g->TurnOthersOff(this);
  if (notify) onValueChanged.Invoke(isOn);
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.Get()) {
    // Only the alpha changes; the rest of the tint is kept.
    glm::vec4 tint = g->Tint();
    tint.a = isOn ? 1.0f : 0.0f;
    g->SetTint(tint);
  }
}

void Toggle::OnPointerClick(PointerEventData& /*eventData*/) {
  if (IsActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn);
}

void Toggle::OnEnable() { ShowGraphic(); }

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group.Get()) g->Remove(this);
}

}  // namespace engine
