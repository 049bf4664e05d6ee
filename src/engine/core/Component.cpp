/*
 * Stores a component's enabled flag before asking its GameObject to deliver callbacks, because
 * Activate reads that flag; on an inactive object only the flag changes.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

namespace engine {

void Component::SetEnabled(bool value) {
  if (enabled == value) return;
  enabled = value;
  if (!gameObject || !gameObject->ActiveInHierarchy()) return;
  if (value) {
    gameObject->Activate(*this);
  } else {
    gameObject->Deactivate(*this);
  }
}

bool Component::IsActiveAndEnabled() const {
  return enabled && gameObject && gameObject->ActiveInHierarchy();
}

}  // namespace engine
