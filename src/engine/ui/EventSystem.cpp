#include "engine/ui/EventSystem.h"

#include <iterator>
#include <vector>

#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

template <class Handler>
bool HasHandler(const GameObject& go) {
  for (const auto& c : go.Components()) {
    if (dynamic_cast<Handler*>(c.get()) && c->IsActiveAndEnabled()) return true;
  }
  return false;
}

// The nearest object at or above `start` with an active handler of the kind, or null.
template <class Handler>
GameObject* GetEventHandler(GameObject* start) {
  for (Transform* t = start ? start->transform : nullptr; t; t = t->Parent()) {
    if (HasHandler<Handler>(*t->gameObject)) return t->gameObject;
  }
  return nullptr;
}

// Calls `call` on every active handler of the kind on the object. Handlers are gathered first
// and checked for liveness before each call, since a handler may change the object.
template <class Handler, class Call>
void Execute(GameObject* go, Call call) {
  if (!go) return;
  std::vector<Ref<Component>> handlers;
  for (const auto& c : go->Components()) {
    if (dynamic_cast<Handler*>(c.get())) handlers.emplace_back(c.get());
  }
  for (const Ref<Component>& ref : handlers) {
    Component* c = ref.Get();
    if (c && c->IsActiveAndEnabled()) call(*dynamic_cast<Handler*>(c));
  }
}

}  // namespace

EventSystem::EventSystem(UiSystem& owner) : ui(owner) {}

EventSystem* EventSystem::Current() {
  UiSystem* system = UiSystem::Current();
  return system ? &system->Events() : nullptr;
}

GameObject* EventSystem::RaycastObject(glm::vec2 screenPoint) const {
  Graphic* hit = ui.Raycast(screenPoint);
  return hit ? hit->gameObject : nullptr;
}

bool EventSystem::IsPointerOverGameObject(int fingerId) const {
  for (const Touch& touch : Input::Touches()) {
    if (touch.fingerId == fingerId) return RaycastObject(touch.position) != nullptr;
  }
  return fingerId == 0 && RaycastObject(glm::vec2(Input::MousePosition())) != nullptr;
}

void EventSystem::Process() {
  for (auto& [id, pointer] : pointers) pointer.seen = false;
  for (const Touch& touch : Input::Touches()) {
    Pointer& p = pointers[touch.fingerId];
    p.seen = true;
    if (touch.phase == TouchPhase::Canceled) {
      if (p.down) Release(p, true);
      continue;
    }
    if (!p.down) {
      // Also a finger first seen mid-gesture, or one that went down and up between two frames.
      Press(p, touch);
    } else if (touch.phase == TouchPhase::Began) {
      Release(p, true);  // down again without ever coming up: the old gesture is dropped
      Press(p, touch);
    } else {
      Move(p, touch.position);
    }
    if (touch.phase == TouchPhase::Ended) Release(p, false);
  }
  for (auto it = pointers.begin(); it != pointers.end();) {
    // A finger that vanished without coming up is cancelled: no click.
    if (!it->second.seen && it->second.down) Release(it->second, true);
    it = it->second.down ? std::next(it) : pointers.erase(it);
  }
}

void EventSystem::Press(Pointer& p, const Touch& touch) {
  p.data = PointerEventData{};
  p.data.pointerId = touch.fingerId;
  p.data.position = touch.position;
  p.data.pressPosition = touch.position;
  GameObject* hit = RaycastObject(touch.position);
  p.data.pointerCurrentRaycast = hit;
  GameObject* press = GetEventHandler<IPointerDownHandler>(hit);
  Execute<IPointerDownHandler>(press, [&p](IPointerDownHandler& h) { h.OnPointerDown(p.data); });
  if (!press) press = GetEventHandler<IPointerClickHandler>(hit);
  p.data.pointerPress = press;
  p.clickHandler = GetEventHandler<IPointerClickHandler>(hit);
  p.data.pointerDrag = GetEventHandler<IDragHandler>(hit);
  p.eligibleForClick = true;
  p.down = true;
}

void EventSystem::Move(Pointer& p, glm::vec2 position) {
  p.data.delta = position - p.data.position;
  p.data.position = position;
  p.data.pointerCurrentRaycast = RaycastObject(position);
  GameObject* drag = p.data.pointerDrag.Get();
  if (!drag) return;
  if (!p.data.dragging && glm::length(position - p.data.pressPosition) >= dragThreshold) {
    p.data.dragging = true;
    Execute<IBeginDragHandler>(drag, [&p](IBeginDragHandler& h) { h.OnBeginDrag(p.data); });
    if (GameObject* press = p.data.pointerPress.Get(); press && press != drag) {
      // The drag belongs to another object (a list under a button): the press is called off.
      Execute<IPointerUpHandler>(press, [&p](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
      p.data.pointerPress.Reset();
      p.eligibleForClick = false;
    }
  }
  if (p.data.dragging && p.data.delta != glm::vec2(0.0f)) {
    Execute<IDragHandler>(p.data.pointerDrag.Get(), [&p](IDragHandler& h) { h.OnDrag(p.data); });
  }
}

void EventSystem::Release(Pointer& p, bool canceled) {
  GameObject* over = RaycastObject(p.data.position);
  p.data.pointerCurrentRaycast = over;
  Execute<IPointerUpHandler>(p.data.pointerPress.Get(), [&p](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
  GameObject* clickTarget = p.clickHandler.Get();
  if (!canceled && p.eligibleForClick && clickTarget && GetEventHandler<IPointerClickHandler>(over) == clickTarget) {
    Execute<IPointerClickHandler>(clickTarget, [&p](IPointerClickHandler& h) { h.OnPointerClick(p.data); });
  }
  if (p.data.dragging) {
    Execute<IEndDragHandler>(p.data.pointerDrag.Get(), [&p](IEndDragHandler& h) { h.OnEndDrag(p.data); });
  }
  p.data.pointerPress.Reset();
  p.data.pointerDrag.Reset();
  p.data.dragging = false;
  p.eligibleForClick = false;
  p.down = false;
}

}  // namespace engine
