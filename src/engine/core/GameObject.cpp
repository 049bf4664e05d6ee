/*
 * Creates scene objects and keeps their effective active state in step with their own flag and
 * their ancestors'. Creation hands ownership to the current Scene, links the transform to its
 * parent and then refreshes activation. A change of state runs in two passes over the subtree:
 * SetHierarchyFlags writes the flags, then DeliverActivation calls Activate or Deactivate on the
 * components.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

// Members are initialised in the order the class declares them, so `transform` must stay declared
// before `ownedTransform`: after the move, get() would give null.
GameObject::GameObject(std::string objectName, std::unique_ptr<Transform> ownTransform)
    : name(std::move(objectName)), transform(ownTransform.get()), ownedTransform(std::move(ownTransform)) {
  transform->gameObject = this;
  transform->transform = transform;
  transform->awoken = true;
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return CreateWithTransform(std::move(name), std::make_unique<Transform>(), parent);
}

GameObject* GameObject::CreateWithTransform(std::string name, std::unique_ptr<Transform> t, Transform* parent) {
  std::unique_ptr<GameObject> owned(new GameObject(std::move(name), std::move(t)));
  GameObject* object = owned.get();
  Scene& scene = Scene::Current();
  scene.Adopt(std::move(owned));
  object->transform->parent = parent;
  (parent ? parent->children : scene.roots).push_back(object->transform);
  // A derived placement (a rect transform) sizes itself against the parent it was born under.
  object->transform->OnHierarchyChanged();
  // The object starts with activeInHierarchy false, so this turns it on unless its parent is
  // inactive. It has no components yet, and Attach activates those added later.
  object->RefreshActivation();
  return object;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  // "Canvas/Main" splits at 6: a root named "Canvas" is looked for, and "Main" is left to its
  // transform's Find. A root without an active match does not end the search, as another may share
  // its name.
  const size_t slash = nameOrPath.find('/');
  for (Transform* root : Scene::Current().Roots()) {
    if (slash != std::string_view::npos) {
      if (root->gameObject->name != nameOrPath.substr(0, slash)) continue;
      Transform* found = root->Find(nameOrPath.substr(slash + 1));
      if (found && found->gameObject->ActiveInHierarchy()) return found->gameObject;
      continue;
    }
    std::vector<Transform*> stack{root};
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      // Skipping an inactive object also skips its subtree, whose objects cannot be active either.
      if (!t->gameObject->ActiveInHierarchy() || t->gameObject->IsDestroying()) continue;
      if (t->gameObject->name == nameOrPath) return t->gameObject;
      // Pushed in reverse so that the first sibling is popped first, which keeps the search depth
      // first in sibling order.
      for (auto it = t->Children().rbegin(); it != t->Children().rend(); ++it) stack.push_back(*it);
    }
  }
  return nullptr;
}

void GameObject::SetActive(bool value) {
  if (activeSelf == value) return;
  activeSelf = value;
  RefreshActivation();
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  Attach(std::move(component));
  return raw;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.gameObject = this;
  c.transform = transform;
  components.push_back(std::move(component));
  Scene::Current().Register(&c);
  // On an active object Awake and OnEnable run before AddComponent returns; on an inactive one
  // they wait for its activation.
  if (activeInHierarchy) Activate(c);
}

void GameObject::Activate(Component& c) {
  if (!c.awoken) {
    // Set before the call, so a nested activation from inside Awake does not run it twice.
    c.awoken = true;
    c.Awake();
  }
  // Awake may have deactivated the object or disabled the component.
  if (c.enabled && activeInHierarchy && !c.enableNotified && !c.IsDestroying()) {
    c.enableNotified = true;
    c.OnEnable();
  }
}

void GameObject::Deactivate(Component& c) {
  // OnDisable goes only to a component that had OnEnable, so the two stay paired.
  if (!c.enableNotified) return;
  c.enableNotified = false;
  c.OnDisable();
}

void GameObject::RefreshActivation() {
  const Transform* p = transform->Parent();
  // An object switched on under an inactive parent only keeps activeSelf; it becomes active when
  // the parent's refresh reaches it.
  const bool nowActive = activeSelf && (!p || p->gameObject->activeInHierarchy);
  if (nowActive == activeInHierarchy) return;
  // The whole subtree takes its new state before any callback runs, so an Awake or OnEnable sees
  // its children already active (or not).
  SetHierarchyFlags();
  DeliverActivation(nowActive);
}

void GameObject::SetHierarchyFlags() {
  const Transform* p = transform->Parent();
  activeInHierarchy = activeSelf && (!p || p->gameObject->activeInHierarchy);
  // Children come after this object's own flag, because they read it as their parent's state.
  for (Transform* child : transform->children) child->gameObject->SetHierarchyFlags();
}

void GameObject::DeliverActivation(bool nowActive) {
  // A callback may flip this object again; that nested change delivered its own notifications.
  if (activeInHierarchy != nowActive) return;
  // Callbacks may add components or children; walk by index over what exists now.
  for (size_t i = 0; i < components.size(); ++i) {
    // Components are held by pointer, so this reference survives a callback that makes the vector
    // grow.
    Component& c = *components[i];
    if (c.IsDestroying()) continue;
    if (nowActive) {
      Activate(c);
    } else {
      Deactivate(c);
    }
    if (activeInHierarchy != nowActive) return;
  }
  for (size_t i = 0; i < transform->children.size(); ++i) {
    // A child whose own flag is off still has activeInHierarchy false when its parent turns on, so
    // the call returns at once and its subtree gets no callbacks.
    transform->children[i]->gameObject->DeliverActivation(nowActive);
  }
}

bool GameObject::SendMessage(std::string_view method, std::string_view argument) {
  bool handled = false;
  // Components after the first handler are still asked, so several can react to one message.
  for (size_t i = 0; i < components.size(); ++i) {
    if (components[i]->OnMessage(method, argument)) handled = true;
  }
  if (!handled) Log::Error("SendMessage " + std::string(method) + " has no receiver!");
  return handled;
}

}  // namespace engine
