/*
 * Lists the toggles that joined through Toggle::SetGroup and finds which is on. Toggle::Set asks
 * AnyOtherOn before turning off, and calls TurnOthersOff after turning on.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine {

bool ToggleGroup::AnyTogglesOn() const { return ActiveToggle() != nullptr; }

Toggle* ToggleGroup::ActiveToggle() const {
  for (const Ref<Toggle>& t : toggles) {
    if (Toggle* toggle = t.Get(); toggle && toggle->IsOn()) return toggle;
  }
  return nullptr;
}

bool ToggleGroup::AnyOtherOn(const Toggle* toggle) const {
  return std::any_of(toggles.begin(), toggles.end(), [toggle](const Ref<Toggle>& t) {
    const Toggle* other = t.Get();
    return other && other != toggle && other->IsOn();
  });
}

void ToggleGroup::Add(Toggle* toggle) {
  if (std::find(toggles.begin(), toggles.end(), Ref<Toggle>(toggle)) == toggles.end()) toggles.emplace_back(toggle);
}

void ToggleGroup::Remove(Toggle* toggle) {
  // Entries whose reference has become empty are swept out as well.
  std::erase_if(toggles, [toggle](const Ref<Toggle>& t) { return !t || t.Get() == toggle; });
}

// The others raise onValueChanged even when keep itself was set without notifying.
void ToggleGroup::TurnOthersOff(Toggle* keep) {
  const std::vector<Ref<Toggle>> snapshot = toggles;  // listeners may regroup toggles
  for (const Ref<Toggle>& t : snapshot) {
    if (Toggle* toggle = t.Get(); toggle && toggle != keep && toggle->IsOn()) toggle->Set(false, true);
  }
}

}  // namespace engine
