/*
 * Relays a task's Finished event through the handle's own event.
 */
#include "util/YieldCoroutine.h"

namespace YieldTask {

YieldCoroutine::YieldCoroutine(engine::Sequence c, bool autoStart)
    : _coroutine(CoroutineManager::CreateCoroutine(std::move(c), false)) {
  forwarding = _coroutine->Finished.Subscribe([this](bool manual) { CoroutineFinished(manual); });
  if (autoStart) Start();
}

// The handler captured this, so a task that outlives the handle must not keep it.
YieldCoroutine::~YieldCoroutine() { _coroutine->Finished.Unsubscribe(forwarding); }

void YieldCoroutine::CoroutineFinished(bool manual) { Finished.Invoke(manual); }

}  // namespace YieldTask
