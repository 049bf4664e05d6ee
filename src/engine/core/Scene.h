// The store of every live GameObject: roots in order, the components the frame drives, deferred
// destruction and the objects that survive scene loads. One scene is live at a time.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class GameObject;
class Transform;

class Scene {
 public:
  static Scene& Current();

  const std::vector<Transform*>& Roots() const { return roots; }
  int ObjectCount() const { return static_cast<int>(objects.size()); }

  // Deferred: the object (and, for a GameObject, its whole subtree) goes at the end of the frame.
  void Destroy(Object* object);
  // Runs every pending destruction now (end of frame).
  void ProcessDestroys();
  void DontDestroyOnLoad(GameObject* object);
  // Destroys every root that does not survive scene loads (a scene change).
  void UnloadNonPersistent();
  // Destroys everything, persistent objects included (application shutdown, test tear-down).
  void Clear();

  // Frame stages, in the order the application calls them.
  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();
  void BroadcastPause(bool paused);
  void BroadcastQuit();

  // Delivers a message to the first active object of that name (the activity bridge's replies).
  bool SendMessageTo(std::string_view objectName, std::string_view method, std::string_view argument);

 private:
  friend class GameObject;
  friend class Transform;
  void Adopt(std::unique_ptr<GameObject> object);
  void Register(Component* component);
  void DestroyNow(GameObject* object);
  void DestroyNow(Component* component);
  // Destroys every root (but the persistent ones when `keepPersistent`), first to last.
  void DestroyRoots(bool keepPersistent);
  void Unregister(Component* component);
  void Release(GameObject* object);
  void Compact();

  std::vector<std::unique_ptr<GameObject>> objects;  // in no particular order
  std::vector<Transform*> roots;
  std::vector<Component*> behaviours;  // update order = creation order; null = destroyed
  std::vector<ObjectHandle> pendingDestroy;
  bool behavioursDirty = false;
};

// Shorthands that mirror the engine's usual free operations.
inline void Destroy(Object* object) { Scene::Current().Destroy(object); }
inline void DontDestroyOnLoad(GameObject* object) { Scene::Current().DontDestroyOnLoad(object); }

}  // namespace engine
