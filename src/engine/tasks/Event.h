// A list of callbacks raised together, with subscription ids for unsubscribing. Handlers may
// subscribe, unsubscribe or even destroy the event while it is being raised.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = std::uint64_t;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() {
    if (destroyedFlag) *destroyedFlag = true;
  }

  Id Subscribe(Handler handler) {
    const Id id = nextId++;
    // Adding to the list being walked would move the running handler; park it until the raise ends.
    (raising > 0 ? pending : entries).push_back({id, std::move(handler), false});
    return id;
  }

  void Unsubscribe(Id id) {
    UnsubscribeIf([id](Id candidate) { return candidate == id; });
  }

  // Unsubscribes every handler whose id satisfies `predicate`.
  template <class Predicate>
  void UnsubscribeIf(Predicate predicate) {
    for (Entry& e : entries) {
      if (!e.removed && predicate(e.id)) e.removed = true;
    }
    std::erase_if(pending, [&](const Entry& e) { return predicate(e.id); });
    Compact();
  }

  void Clear() {
    UnsubscribeIf([](Id) { return true; });
  }

  bool Empty() const {
    return pending.empty() && std::none_of(entries.begin(), entries.end(), [](const Entry& e) { return !e.removed; });
  }

  // Calls the handlers subscribed before the raise, in subscription order.
  void Invoke(Args... args) {
    Raise raise(*this);
    const size_t count = entries.size();
    for (size_t i = 0; i < count; ++i) {
      if (entries[i].removed) continue;
      entries[i].handler(args...);
      if (raise.destroyed) return;
    }
  }

 private:
  struct Entry {
    Id id;
    Handler handler;
    bool removed;
  };

  // Marks a raise in progress; also when a handler throws or destroys the event.
  struct Raise {
    explicit Raise(Event& e) : event(e), outer(std::exchange(e.destroyedFlag, &destroyed)) { ++event.raising; }
    ~Raise() {
      if (destroyed) {
        if (outer) *outer = true;
        return;
      }
      --event.raising;
      event.destroyedFlag = outer;
      event.Compact();
    }
    Raise(const Raise&) = delete;
    Raise& operator=(const Raise&) = delete;

    Event& event;
    bool destroyed = false;
    bool* const outer;
  };

  void Compact() {
    if (raising > 0) return;
    std::erase_if(entries, [](const Entry& e) { return e.removed; });
    for (Entry& e : pending) entries.push_back(std::move(e));
    pending.clear();
  }

  std::vector<Entry> entries;
  std::vector<Entry> pending;
  Id nextId = 1;
  int raising = 0;
  bool* destroyedFlag = nullptr;
};

}  // namespace engine
