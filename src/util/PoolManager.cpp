/*
 * Keeps two lists per object name, one of parked objects and one of those in use, and moves each
 * object between them. The Spawn templates in the header end in SpawnObject, which takes a parked
 * object, takes back one in use or makes a new one; Despawn returns it to the parked list. Both
 * lists run oldest first, because entries are added at the back and taken from the front. A
 * repeating task started by Instance destroys what has stayed parked too long. The lists hold Refs
 * that test false once their object is destroyed, so entries are checked before use.
 */
#include "util/PoolManager.h"

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "game/GameConfig.h"

namespace {

const glm::vec3 kParkingPosition(0.0f, 10000.0f, 0.0f);

// Gives access to the pointer without creating a pool, so the release task can find it empty and
// do nothing.
std::unique_ptr<PoolManager>& TheInstance() {
  static std::unique_ptr<PoolManager> instance;
  return instance;
}

}  // namespace

// A replacement starts with empty lists and a zero count, and destroys the old manager, so callers
// should ask again rather than keep the reference.
PoolManager& PoolManager::Instance() {
  std::unique_ptr<PoolManager>& instance = TheInstance();
  // The release task lives on the task host; a new application means a new host and a new pool.
  if (!instance || !instance->taskHost) {
    instance.reset(new PoolManager());
    instance->releaseTask = YieldTask::CoroutineManager::CreateCoroutine(YieldWhile(), true);
    instance->taskHost = YieldTask::CoroutineManager::singleton;
  }
  return *instance;
}

engine::GameObject* PoolManager::PoolManagerRoot() {
  if (!poolManagerRoot) {
    engine::GameObject* root = engine::GameObject::Create("PoolManagerRoot");
    engine::DontDestroyOnLoad(root);
    poolManagerRoot = root;
  }
  return poolManagerRoot.Get();
}

// The root is passed by reference so that the member itself is filled, and filled again if its
// object was destroyed.
engine::GameObject* PoolManager::ChildRoot(engine::Ref<engine::GameObject>& root, const char* rootName) {
  if (!root) root = engine::GameObject::Create(rootName, PoolManagerRoot()->transform);
  return root.Get();
}

engine::Transform* PoolManager::PoolItemRoot() { return ChildRoot(poolItemRoot, "PoolItemRoot")->transform; }
engine::Transform* PoolManager::QueueItemRoot() { return ChildRoot(queueItemRoot, "QueueItemRoot")->transform; }

engine::Transform* PoolManager::MakingRoot() {
  if (!makingRoot) ChildRoot(makingRoot, "PoolMakingRoot")->SetActive(false);
  return makingRoot->transform;
}

// Looked up by view: a key string is made only for a name seen the first time.
PoolManager::ItemList& PoolManager::ListFor(ListMap& lists, std::string_view name) {
  // Map nodes do not move, so a returned list reference stays valid when other names are added.
  auto it = lists.find(name);
  if (it == lists.end()) it = lists.emplace(std::string(name), ItemList{}).first;
  return it->second;
}

engine::GameObject* PoolManager::SpawnObject(std::string_view name, std::string_view path,
                                             const glm::vec3& position, const glm::quat* rotation,
                                             engine::Transform* parent, RootCheck hasComponent,
                                             std::size_t limit) {
  ItemList& freeList = ListFor(listPool, name);
  ItemList& inUse = ListFor(listQueue, name);
  // Entries whose objects were destroyed behind the pool's back are dropped here.
  std::erase_if(freeList, [](const engine::Ref<PoolItem>& item) { return !item; });

  // A limit of 0 means no limit. With a limit of 3, none parked and 3 in use, the oldest of the 3
  // is reused. If every in-use entry turns out to be destroyed, the result is null and a new
  // object is made.
  PoolItem* item = freeList.empty() && limit > 0 && inUse.size() >= limit ? TakeBackOldest(inUse) : nullptr;
  const bool created = !item && freeList.empty();
  if (created) {
    engine::GameObject* made = Create(name, path, hasComponent);
    // Nothing has been added to either list yet, so a failed load leaves no entry behind.
    if (!made) return nullptr;
    item = made->AddComponent<PoolItem>();
    // Room for every object of the name on either list, so handing them out and back never
    // grows a list once the pool has stopped growing.
    const std::size_t objects = freeList.size() + inUse.size() + 1;
    freeList.reserve(objects);
    inUse.reserve(objects);
  } else if (!item) {
    // The front has been parked longest, and destroyed entries were removed above, so the pointer
    // is not null.
    item = freeList.front().Get();
    freeList.erase(freeList.begin());
  }
  // Adding at the back keeps the list in spawn order, which TakeBackOldest relies on; an object
  // taken back becomes the newest.
  inUse.push_back(item);
  // Assigned in place: a reused item keeps its strings' storage.
  item->name.assign(name);
  item->path.assign(path);
  item->enterTime = engine::Time::ScaledTime();

  // Still inactive here (new, parked by Despawn, or taken back): placed and turned first, switched on last.
  // A new object keeps its template placement local to a given parent, as if made under it.
  engine::Transform* t = item->transform;
  t->SetParent(parent ? parent : QueueItemRoot(), !(created && parent));
  t->SetPosition(position);
  if (rotation) t->SetRotation(*rotation);
  // The item is already listed, named and placed, so a component that despawns it on enabling
  // finds its entry.
  item->gameObject->SetActive(true);
  return item->gameObject;
}

// The count is a total, not an addition: with 3 parked and 2 in use, a count of 10 makes 5. A
// count already met, zero or negative returns true without loading the template.
bool PoolManager::PrewarmObjects(std::string_view name, std::string_view path, int count, RootCheck hasComponent) {
  ItemList& freeList = ListFor(listPool, name);
  ItemList& inUse = ListFor(listQueue, name);
  const auto live = [](const engine::Ref<PoolItem>& item) { return bool(item); };
  const auto held = static_cast<int>(std::count_if(freeList.begin(), freeList.end(), live) +
                                     std::count_if(inUse.begin(), inUse.end(), live));
  if (count > kMostPrewarmed) {
    engine::Log::Warning("PoolManager: " + std::string(name) + " asked to hold " + std::to_string(count) +
                         " objects ahead; " + std::to_string(kMostPrewarmed) + " are made");
    count = kMostPrewarmed;
  }
  if (held >= count) return true;
  freeList.reserve(static_cast<std::size_t>(count));
  inUse.reserve(static_cast<std::size_t>(count));
  for (int i = held; i < count; ++i) {
    engine::GameObject* made = Create(name, path, hasComponent);
    // Objects made before the failure stay parked and usable.
    if (!made) return false;
    auto* item = made->AddComponent<PoolItem>();
    item->name.assign(name);
    item->path.assign(path);
    item->transform->SetParent(PoolItemRoot(), true);
    item->transform->SetPosition(kParkingPosition);
    // The release time starts here, so prewarmed objects nobody asks for are destroyed like
    // returned ones.
    item->enterTime = engine::Time::ScaledTime();
    freeList.push_back(item);
  }
  return true;
}

PoolItem* PoolManager::TakeBackOldest(ItemList& inUse) {
  std::erase_if(inUse, [](const engine::Ref<PoolItem>& item) { return !item; });
  if (inUse.empty()) return nullptr;
  PoolItem* oldest = inUse.front().Get();
  inUse.erase(inUse.begin());
  // Switched off so that SpawnObject's final activation enables its components afresh. The item is
  // now on neither list, and the caller must add it again.
  oldest->gameObject->SetActive(false);
  return oldest;
}

engine::GameObject* PoolManager::Create(std::string_view name, std::string_view path, RootCheck hasComponent) {
  // Joined without a separator, so the path must bring its own: "a/" and "b" give "a/b".
  const std::string fullPath = std::string(path) + std::string(name);
  auto source = engine::Resources::Load<engine::Template>(fullPath);
  engine::GameObject* created = source ? engine::Instantiate(source, MakingRoot()) : nullptr;
  if (created && !hasComponent(*created)) {
    engine::Destroy(created);
    created = nullptr;
  }
  if (!created) {
    engine::Log::Error("对象池加载不到资源" + std::string(name));
    return nullptr;
  }
  ++createdCount;
  // Inactive in itself too, so moving it out of the making root does not yet wake it.
  created->SetActive(false);
  return created;
}

// Relies on the name stored at the last spawn to find the right lists.
void PoolManager::Despawn(engine::GameObject* object) {
  PoolItem* item = object ? object->GetComponent<PoolItem>() : nullptr;
  if (!item) return;
  object->SetActive(false);
  object->transform->SetParent(PoolItemRoot(), true);
  const engine::Ref<PoolItem> ref(item);
  if (auto it = listQueue.find(item->name); it != listQueue.end()) std::erase(it->second, ref);
  ItemList& freeList = listPool[item->name];
  // A second Despawn must not add a second entry, or two spawns could hand out the same object.
  if (std::find(freeList.begin(), freeList.end(), ref) == freeList.end()) freeList.push_back(ref);
  item->enterTime = engine::Time::ScaledTime();
  object->transform->SetPosition(kParkingPosition);
}

void PoolManager::DespawnAll(std::string_view name) {
  auto it = listQueue.find(name);
  if (it == listQueue.end()) return;
  // Despawn erases from the list itself, which would invalidate a loop running over it.
  const ItemList copy = it->second;
  for (const engine::Ref<PoolItem>& item : copy) {
    if (item) Despawn(item->gameObject);
  }
}

void PoolManager::DespawnAll() {
  std::vector<std::string> names;
  // Names are copied first, so lists added while objects are being switched off do not affect the
  // loop.
  for (const auto& [name, items] : listQueue) names.push_back(name);
  for (const std::string& name : names) DespawnAll(name);
}

// This is the plain list size; entries of destroyed objects count until they are dropped, whereas
// HeldByName skips them.
int PoolManager::FreeCount(std::string_view name) const {
  auto it = listPool.find(name);
  return it == listPool.end() ? 0 : static_cast<int>(it->second.size());
}

int PoolManager::InUseCount(std::string_view name) const {
  auto it = listQueue.find(name);
  return it == listQueue.end() ? 0 : static_cast<int>(it->second.size());
}

int PoolManager::HeldCount() const {
  int held = 0;
  for (const auto& [name, count] : HeldByName()) held += count;
  return held;
}

// Adds both lists, so 2 parked and 3 in use give 5; names with no live object are left out.
std::map<std::string, int, std::less<>> PoolManager::HeldByName() const {
  std::map<std::string, int, std::less<>> held;
  for (const ListMap* lists : {&listPool, &listQueue}) {
    for (const auto& [name, items] : *lists) {
      const auto live = std::count_if(items.begin(), items.end(), [](const engine::Ref<PoolItem>& item) { return bool(item); });
      if (live > 0) held[name] += static_cast<int>(live);
    }
  }
  return held;
}

void PoolManager::ReleaseIdle() {
  const double now = engine::Time::ScaledTime();
  for (auto& [name, freeList] : listPool) {
    // Runs backwards so that erasing an entry does not shift those still to be visited.
    for (int i = static_cast<int>(freeList.size()) - 1; i >= 0; --i) {
      PoolItem* item = freeList[static_cast<size_t>(i)].Get();
      // An item parked for exactly the release time is already destroyed; entries whose object is
      // gone fall through and are just erased.
      if (item && now - item->enterTime < GameConfig::PoolReleaseTime) continue;
      if (item) ReleaseObj(item);
      freeList.erase(freeList.begin() + i);
    }
  }
}

void PoolManager::ReleaseObj(PoolItem* item) { engine::Destroy(item->gameObject); }

// Waits before each sweep, including the first, and never ends by itself.
engine::Sequence PoolManager::YieldWhile() {
  for (;;) {
    co_await GameConfig::WaitForSeconds_One;
    // Looked up each tick: the instance outlives no application, the routine reads the live one.
    if (TheInstance()) TheInstance()->ReleaseIdle();
  }
}
