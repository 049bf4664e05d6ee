// The one object pool: every short-lived object (weapons, bullets, effects, tips) is made from its
// template on first demand, handed out again instead of made anew (first returned, first reused),
// parked out of sight when returned, and destroyed after staying parked for the release time.
// Whether first made or reused, an object is placed (and turned, when a rotation is given) before
// it becomes active, so what its components do on enabling (a burst) starts where it was asked.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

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
  // A reused object keeps the orientation it had; a new one has its template's.
  template <class T>
  T* Spawn(std::string_view name, std::string_view path, const glm::vec3& position,
           engine::Transform* parent = nullptr) {
    return Found<T>(SpawnObject(name, path, position, nullptr, parent, &HasComponent<T>));
  }
  // The same, turned to the world `rotation` before it becomes active.
  template <class T>
  T* Spawn(std::string_view name, std::string_view path, const glm::vec3& position, const glm::quat& rotation,
           engine::Transform* parent = nullptr) {
    return Found<T>(SpawnObject(name, path, position, &rotation, parent, &HasComponent<T>));
  }
  // The same for an object that may be cut short (a strike effect): once `limit` objects of the
  // name are out at once, the one out longest is taken back and handed out again instead of a
  // new one being made, so a weapon striking every frame holds a bounded number of them.
  template <class T>
  T* SpawnLimited(std::string_view name, std::string_view path, const glm::vec3& position, const glm::quat& rotation,
                  std::size_t limit) {
    return Found<T>(SpawnObject(name, path, position, &rotation, nullptr, &HasComponent<T>, limit));
  }

  // Makes parked objects of a name until it holds `count`, parked or in use, so a demand known
  // ahead (a burst about to be fired) is met from the pool while it lasts; at most
  // kMostPrewarmed (a larger count is logged). False when the
  // template cannot be loaded or its root has no T (logged as Spawn logs it).
  static constexpr int kMostPrewarmed = 1024;
  template <class T>
  bool Prewarm(std::string_view name, std::string_view path, int count) {
    return PrewarmObjects(name, path, count, &HasComponent<T>);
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
  // Objects the pool holds now, parked or in use: over all names, and per name (diagnostics).
  int HeldCount() const;
  std::map<std::string, int, std::less<>> HeldByName() const;

 private:
  using ItemList = std::vector<engine::Ref<PoolItem>>;
  using RootCheck = bool (*)(engine::GameObject&);
  using ListMap = std::map<std::string, ItemList, std::less<>>;

  PoolManager() = default;
  template <class T>
  static bool HasComponent(engine::GameObject& object) {
    return object.GetComponent<T>() != nullptr;
  }
  template <class T>
  static T* Found(engine::GameObject* object) {
    return object ? object->GetComponent<T>() : nullptr;
  }
  static ItemList& ListFor(ListMap& lists, std::string_view name);
  engine::GameObject* SpawnObject(std::string_view name, std::string_view path, const glm::vec3& position,
                                  const glm::quat* rotation, engine::Transform* parent, RootCheck hasComponent,
                                  std::size_t limit = 0);
  bool PrewarmObjects(std::string_view name, std::string_view path, int count, RootCheck hasComponent);
  // The item of `inUse` out longest, switched off and taken off the list; null when none is left.
  static PoolItem* TakeBackOldest(ItemList& inUse);
  // A new object from the template, inactive, under the inactive making root.
  engine::GameObject* Create(std::string_view name, std::string_view path, RootCheck hasComponent);
  engine::Transform* PoolItemRoot();
  engine::Transform* QueueItemRoot();
  engine::Transform* MakingRoot();
  engine::GameObject* ChildRoot(engine::Ref<engine::GameObject>& root, const char* rootName);
  void ReleaseIdle();
  void ReleaseObj(PoolItem* item);
  static engine::Sequence YieldWhile();

  engine::Ref<engine::GameObject> poolManagerRoot;
  engine::Ref<engine::GameObject> poolItemRoot;
  engine::Ref<engine::GameObject> queueItemRoot;
  engine::Ref<engine::GameObject> makingRoot;  // inactive: nothing made under it wakes before it is placed
  ListMap listPool;
  ListMap listQueue;
  YieldTask::CoroutineManager::Task releaseTask;
  engine::Ref<YieldTask::CoroutineManager> taskHost;  // the host running releaseTask
  int createdCount = 0;
};
