// The completion event of an editor-made tween: persistent listeners from the template, and
// run-time listeners, which RemoveAllListeners drops. Safe to change while it is being raised.
#pragma once

#include <functional>
#include <vector>

#include "engine/tasks/Event.h"

namespace engine {

class TweenEvent {
 public:
  using Listener = std::function<void()>;
  using ListenerId = Event<>::Id;

  ListenerId AddListener(Listener listener) { return listeners.Subscribe(std::move(listener)); }
  void RemoveListener(ListenerId id) { listeners.Unsubscribe(id); }
  void RemoveAllListeners();
  // A listener that stays through RemoveAllListeners (the template's own wiring).
  void AddPersistentListener(Listener listener);

  void Invoke() { listeners.Invoke(); }

 private:
  Event<> listeners;
  std::vector<ListenerId> persistent;
};

}  // namespace engine
