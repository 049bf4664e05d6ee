// A scene object: a name, a layer, an active flag, its Transform and its components.
// Objects are owned by the Scene; game code creates them with Create or Instantiate and
// removes them with Object::Destroy, which takes effect at the end of the frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class GameObject final : public Object {
 public:
  // A new active object under `parent` (a root when null), with a plain Transform.
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
  // The same with a derived transform type (a RectTransform for UI objects).
  template <class TTransform>
  static GameObject* CreateWith(std::string name, Transform* parent = nullptr) {
    return CreateWithTransform(std::move(name), std::make_unique<TTransform>(), parent);
  }

  // The first active object with that name, or with that path from a root ("Canvas/Main").
  static GameObject* Find(std::string_view nameOrPath);

  ~GameObject() override;

  std::string name;
  int layer = 0;
  Transform* const transform;

  bool ActiveSelf() const { return activeSelf; }
  bool ActiveInHierarchy() const { return activeInHierarchy; }
  void SetActive(bool value);

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* component = owned.get();
    Attach(std::move(owned));
    return component;
  }
  // Adds a component made elsewhere (the template instantiator's registry).
  Component* AddComponent(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    if (auto* t = dynamic_cast<T*>(static_cast<Component*>(transform))) return t;
    for (const auto& c : components) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    if (auto* t = dynamic_cast<T*>(static_cast<Component*>(transform))) out.push_back(t);
    for (const auto& c : components) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
  }
  // This object's or the nearest ancestor's component.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = transform; t; t = t->Parent()) {
      if (T* found = t->gameObject->GetComponent<T>()) return found;
    }
    return nullptr;
  }
  // Components of this object and its descendants, depth first in sibling order.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy) return;
    GetComponents(out);
    for (Transform* child : transform->Children()) {
      child->gameObject->GetComponentsInChildren(out, includeInactive);
    }
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy) return nullptr;
    if (T* found = GetComponent<T>()) return found;
    for (Transform* child : transform->Children()) {
      if (T* found = child->gameObject->template GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

  // Calls `method` on every component of this object that handles it; logs an error when none does.
  bool SendMessage(std::string_view method, std::string_view argument = {});

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;
  GameObject(std::string objectName, std::unique_ptr<Transform> ownTransform);
  static GameObject* CreateWithTransform(std::string name, std::unique_ptr<Transform> t, Transform* parent);
  void Attach(std::unique_ptr<Component> component);
  // Recomputes activeInHierarchy for this subtree and delivers Awake/OnEnable/OnDisable.
  void RefreshActivation();
  void SetHierarchyFlags();
  void DeliverActivation(bool nowActive);
  void Activate(Component& c);
  void Deactivate(Component& c);

  std::unique_ptr<Transform> ownedTransform;
  std::vector<std::unique_ptr<Component>> components;
  bool activeSelf = true;
  bool activeInHierarchy = false;
  bool persistent = false;  // survives scene loads
  size_t sceneIndex = 0;    // its place in the scene's list of owned objects
};

template <class T>
T* Component::GetComponent() const {
  return gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
