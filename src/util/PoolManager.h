// The one object pool: every short-lived object (weapons, bullets, effects, tips) is made from its
// template on first demand, handed out again instead of made anew (first returned, first reused),
// parked out of sight when returned, and destroyed after staying parked for the release time.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "util/CoroutineManager.h"
#include "util/PoolItem.h"

class PoolManager {
 public:
  // The single instance; the first access (and the first after the task host went away with its
  // application) makes it and starts its release task.
  static PoolManager& Instance();

  // The T on the root of an active object made from `path` + `name`, at world `position` under
  // `parent` (the queue root when null). Null, with the error "对象池加载不到资源" + name, when the
  // template cannot be loaded or its root has no T.
  template <class T>
  T* Spawn(std::string_view name, std::string_view path, const glm::vec3& position,
           engine::Transform* parent = nullptr) {
    engine::GameObject* object = SpawnObject(name, path, position, parent, [](engine::GameObject& go) {
      return go.GetComponent<T>() != nullptr;
    });
    return object ? object->GetComponent<T>() : nullptr;
  }

  // Parks an object the pool made; anything else is left alone.
  void Despawn(engine::GameObject* object);
  void DespawnAll(std::string_view name);
  void DespawnAll();

  engine::GameObject* PoolManagerRoot();

  // How many objects of a name are parked or in use (tests, diagnostics).
  int FreeCount(std::string_view name) const;
  int InUseCount(std::string_view name) const;
  // Objects made from templates so far, over all names: it stops growing once the pools cover
  // what the game asks of them at once.
  int CreatedCount() const { return createdCount; }

 private:
  using ItemList = std::vector<engine::Ref<PoolItem>>;
  using RootCheck = bool (*)(engine::GameObject&);
  using ListMap = std::map<std::string, ItemList, std::less<>>;

  PoolManager() = default;
  static ItemList& ListFor(ListMap& lists, std::string_view name);
  engine::GameObject* SpawnObject(std::string_view name, std::string_view path, const glm::vec3& position,
                                  engine::Transform* parent, RootCheck hasComponent);
  engine::GameObject* Create(std::string_view name, std::string_view path, engine::Transform* parent,
                             RootCheck hasComponent);
  engine::Transform* PoolItemRoot();
  engine::Transform* QueueItemRoot();
  engine::GameObject* ChildRoot(engine::Ref<engine::GameObject>& root, const char* rootName);
  void ReleaseIdle();
  void ReleaseObj(PoolItem* item);
  static engine::Sequence YieldWhile();

  engine::Ref<engine::GameObject> poolManagerRoot;
  engine::Ref<engine::GameObject> poolItemRoot;
  engine::Ref<engine::GameObject> queueItemRoot;
  ListMap listPool;
  ListMap listQueue;
  YieldTask::CoroutineManager::Task releaseTask;
  engine::Ref<YieldTask::CoroutineManager> taskHost;  // the host running releaseTask
  int createdCount = 0;
};
