// Base of every behaviour attached to a GameObject, with the engine's lifecycle callbacks:
// Awake (creation or first activation), OnEnable/OnDisable (every activation change),
// Start (before the first Update), Update, LateUpdate, OnDestroy, and the application's pause and quit.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
 public:
  ~Component() override = default;

  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;

  bool IsEnabled() const { return enabled; }
  void SetEnabled(bool value);
  // Enabled and on an object that is active in the hierarchy.
  bool IsActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  // A message sent by name (SendMessage); returns whether this component handles `method`.
  virtual bool OnMessage(std::string_view /*method*/, std::string_view /*argument*/) { return false; }

 private:
  friend class GameObject;
  friend class Scene;
  bool enabled = true;
  bool awoken = false;
  bool started = false;
  bool enableNotified = false;  // OnEnable delivered and OnDisable not yet
  size_t behaviourIndex = 0;    // its place in the scene's update list
};

}  // namespace engine
