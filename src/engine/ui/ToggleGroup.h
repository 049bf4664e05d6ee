// Keeps at most one of its toggles on (exactly one unless allowSwitchOff).
#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Toggle;

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;  // true: the toggle that is on may be turned off, leaving none on

  bool AnyTogglesOn() const;
  // The toggle that is on, or null.
  Toggle* ActiveToggle() const;
  const std::vector<Ref<Toggle>>& Toggles() const { return toggles; }

 private:
  friend class Toggle;
  void Add(Toggle* toggle);
  void Remove(Toggle* toggle);
  void TurnOthersOff(Toggle* keep);
  bool AnyOtherOn(const Toggle* toggle) const;

  std::vector<Ref<Toggle>> toggles;
};

}  // namespace engine
