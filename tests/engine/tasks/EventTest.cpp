// The callback list: changes while it is being raised, a handler that throws or destroys the event.
#include "engine/tasks/Event.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

// Pins what an Event does when handlers interfere with it during Invoke by changing its list,
// destroying it or throwing. Each case raises the event and checks which handlers ran.
TEST(Event, HandlersChangingTheListWhileRaisedTakeEffectAfterTheRaise) {
  Event<int> event;
  std::vector<int> calls;
  Event<int>::Id second = 0;
  event.Subscribe([&](int v) {
    calls.push_back(v);
    event.Unsubscribe(second);
    event.Subscribe([&](int w) { calls.push_back(100 + w); });
  });
  second = event.Subscribe([&](int v) { calls.push_back(-v); });
  event.Invoke(1);
  // A missing -1 shows that the removed handler is skipped in the very raise that removes it.
  EXPECT_EQ(calls, (std::vector<int>{1}));
  calls.clear();
  event.Invoke(2);
  // 102 comes from the handler added by the first raise; the one added by this raise stays silent.
  EXPECT_EQ(calls, (std::vector<int>{2, 102}));
}

TEST(Event, HandlerMayDestroyTheEventOrThrow) {
  auto owned = std::make_unique<Event<>>();
  int later = 0;
  // The event is destroyed while its own Invoke is still on the stack.
  owned->Subscribe([&] { owned.reset(); });
  owned->Subscribe([&] { ++later; });
  owned->Invoke();
  EXPECT_EQ(owned, nullptr);
  EXPECT_EQ(later, 0);

  Event<> throwing;
  int calls = 0;
  const auto id = throwing.Subscribe([] { throw std::runtime_error("handler failed"); });
  throwing.Subscribe([&] { ++calls; });
  EXPECT_THROW(throwing.Invoke(), std::runtime_error);
  throwing.Unsubscribe(id);
  throwing.Invoke();
  EXPECT_EQ(calls, 1) << "the event is whole again after a throwing handler";
  throwing.Clear();
  EXPECT_TRUE(throwing.Empty());
}

}  // namespace
}  // namespace engine
