// An on/off widget: a click flips it and raises onValueChanged; its graphic (the checkmark) shows
// only while it is on. In a ToggleGroup at most one toggle is on.
#pragma once

#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  UiEvent<bool> onValueChanged;
  Ref<Graphic> graphic;  // shown while on; none: nothing to show

  // Default on.
  bool IsOn() const { return isOn; }
  // Sets the value and raises onValueChanged when it changed; in a group, turning on turns the
  // others off, and the last one on cannot be turned off unless the group allows it.
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);
  ToggleGroup* Group() const { return group.Get(); }
  void SetGroup(ToggleGroup* value);

  void OnPointerClick(PointerEventData& eventData) override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  friend class ToggleGroup;
  void Set(bool value, bool notify);
  void ShowGraphic();

  bool isOn = true;
  Ref<ToggleGroup> group;
};

}  // namespace engine
