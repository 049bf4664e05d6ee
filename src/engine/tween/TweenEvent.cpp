/*
 * Keeps persistent and run-time listeners in one event, so Invoke reaches both, and tells them
 * apart by the stored ids.
 */
#include "engine/tween/TweenEvent.h"

#include <algorithm>

namespace engine {

void TweenEvent::RemoveAllListeners() {
  listeners.UnsubscribeIf([this](ListenerId id) {
    return std::find(persistent.begin(), persistent.end(), id) == persistent.end();
  });
}

void TweenEvent::AddPersistentListener(Listener listener) {
  persistent.push_back(listeners.Subscribe(std::move(listener)));
}

}  // namespace engine
