/*
 * Owns the game objects, runs component callbacks stage by stage and carries out deferred
 * destruction. Destroy only flags and queues an object; ProcessDestroys later resolves the queue
 * and passes each entry to a DestroyNow overload, while UnloadNonPersistent and Clear destroy
 * whole root trees at once. Objects and components remember their own list index, so they can be
 * removed without a search. A destroyed component leaves a null in behaviours until Compact closes
 * the gaps.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

Scene& Scene::Current() {
  static Scene scene;
  return scene;
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
  object->sceneIndex = objects.size();
  objects.push_back(std::move(object));
}

void Scene::Register(Component* component) {
  component->behaviourIndex = behaviours.size();
  behaviours.push_back(component);
}

void Scene::Unregister(Component* component) {
  const size_t i = component->behaviourIndex;
  // Nulled rather than erased, so the indexes of a stage that is walking the list stay valid.
  if (i < behaviours.size() && behaviours[i] == component) behaviours[i] = nullptr;
  behavioursDirty = true;
}

// The last object takes the freed place, so a release costs the same in a scene of any size.
void Scene::Release(GameObject* object) {
  const size_t i = object->sceneIndex;
  if (i >= objects.size() || objects[i].get() != object) return;
  // Keeps the object alive until the function returns, so its destructor runs after the list is
  // consistent again. With five objects, releasing index 1 moves object 4 there and shrinks the
  // list to four.
  std::unique_ptr<GameObject> owned = std::move(objects[i]);
  if (i + 1 < objects.size()) {
    objects[i] = std::move(objects.back());
    objects[i]->sceneIndex = i;
  }
  objects.pop_back();
}

void Scene::Destroy(Object* object) {
  if (!object || object->destroying) return;
  if (dynamic_cast<Transform*>(object)) {
    Log::Error("Destroying the transform component is not allowed.");
    return;
  }
  // The flag also keeps a second Destroy from queueing the object again.
  object->destroying = true;
  pendingDestroy.push_back(object->Handle());
}

void Scene::ProcessDestroys() {
  // Destroy callbacks may destroy more objects; they join this same pass.
  for (size_t i = 0; i < pendingDestroy.size(); ++i) {
    // A queued component may already have gone with its GameObject earlier in this pass; its
    // handle then resolves to null.
    Object* object = Object::Resolve(pendingDestroy[i]);
    if (!object) continue;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
      DestroyNow(go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
      DestroyNow(c);
    }
  }
  pendingDestroy.clear();
  Compact();
}

void Scene::DestroyNow(GameObject* root) {
  // Grows while it is walked, which lists parents before their descendants.
  std::vector<GameObject*> subtree{root};
  for (size_t i = 0; i < subtree.size(); ++i) {
    subtree[i]->destroying = true;
    for (Transform* child : subtree[i]->transform->Children()) subtree.push_back(child->gameObject);
  }
  // The whole subtree is deactivated before the first OnDestroy runs.
  for (GameObject* go : subtree) {
    for (auto& c : go->components) go->Deactivate(*c);
  }
  for (GameObject* go : subtree) {
    for (size_t i = 0; i < go->components.size(); ++i) {
      Component& c = *go->components[i];
      c.destroying = true;
      if (c.awoken) c.OnDestroy();
    }
  }
  // Searched from the end: DestroyRoots puts the next root there.
  std::vector<Transform*>& siblings = root->transform->SiblingList();
  if (auto it = std::find(siblings.rbegin(), siblings.rend(), root->transform); it != siblings.rend()) {
    // A reverse iterator's base lies one past its element, so stepping on once before taking the
    // base gives the element itself.
    siblings.erase(std::next(it).base());
  }
  // Backwards, so descendants are released before their parents. Components are unregistered first
  // because Release frees the GameObject that holds them.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* go = *it;
    for (auto& c : go->components) Unregister(c.get());
    Release(go);
  }
}

void Scene::DestroyNow(Component* component) {
  GameObject* go = component->gameObject;
  go->Deactivate(*component);
  if (component->awoken) component->OnDestroy();
  // Must come before the erase below, which frees the component whose index is read here.
  Unregister(component);
  auto& list = go->components;
  list.erase(std::remove_if(list.begin(), list.end(), [component](const auto& p) { return p.get() == component; }),
             list.end());
}

// Moves entries and rewrites their indexes while keeping update order, so it must not run while a
// stage is walking the list.
void Scene::Compact() {
  if (!behavioursDirty) return;
  behaviours.erase(std::remove(behaviours.begin(), behaviours.end(), nullptr), behaviours.end());
  for (size_t i = 0; i < behaviours.size(); ++i) behaviours[i]->behaviourIndex = i;
  behavioursDirty = false;
}

void Scene::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (object->transform->Parent()) {
    Log::Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    return;
  }
  object->persistent = true;
}

void Scene::DestroyRoots(bool keepPersistent) {
  const auto kept = [keepPersistent](const Transform* root) { return keepPersistent && root->gameObject->persistent; };
  // Handles, so a root that goes before its turn is skipped. For roots A, P, B, C with P
  // persistent, this holds A, B, C and the list below becomes P, C, B, A.
  std::vector<ObjectHandle> doomed;
  for (Transform* root : roots) {
    if (!kept(root)) doomed.push_back(root->gameObject->Handle());
  }
  // Meanwhile the kept roots stay first in their order and the doomed ones follow last-first, so
  // each leaves the list from its end: a scene of many roots goes in time linear in its objects.
  const auto firstDoomed = std::stable_partition(roots.begin(), roots.end(), kept);
  std::reverse(firstDoomed, roots.end());
  for (ObjectHandle h : doomed) {
    if (auto* go = static_cast<GameObject*>(Object::Resolve(h))) DestroyNow(go);
  }
}

void Scene::UnloadNonPersistent() {
  DestroyRoots(true);
  Compact();
}

// Repeats because destroy callbacks can create new roots.
void Scene::Clear() {
  while (!roots.empty()) DestroyRoots(false);
  objects.clear();
  behaviours.clear();
  pendingDestroy.clear();
  behavioursDirty = false;
}

void Scene::RunStarts() {
  // Components registered during the stage lie beyond this count and wait for the next call.
  const size_t count = behaviours.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = behaviours[i];
    if (c && !c->started && c->IsActiveAndEnabled()) {
      // Set before the call, so Start cannot run twice, even if it reenters this stage.
      c->started = true;
      c->Start();
    }
  }
}

void Scene::RunUpdates() {
  const size_t count = behaviours.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = behaviours[i];
    // A component created after this frame's RunStarts gets no Update until its own Start has run.
    if (c && c->started && c->IsActiveAndEnabled()) c->Update();
  }
}

void Scene::RunLateUpdates() {
  const size_t count = behaviours.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = behaviours[i];
    if (c && c->started && c->IsActiveAndEnabled()) c->LateUpdate();
  }
}

void Scene::BroadcastPause(bool paused) {
  const size_t count = behaviours.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = behaviours[i];
    // Does not check started, so a component can hear of a pause before its Start.
    if (c && c->IsActiveAndEnabled()) c->OnApplicationPause(paused);
  }
}

void Scene::BroadcastQuit() {
  const size_t count = behaviours.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = behaviours[i];
    if (c && c->IsActiveAndEnabled()) c->OnApplicationQuit();
  }
}

bool Scene::SendMessageTo(std::string_view objectName, std::string_view method, std::string_view argument) {
  GameObject* target = GameObject::Find(objectName);
  if (!target) {
    Log::Warning("SendMessage: no object named " + std::string(objectName));
    return false;
  }
  return target->SendMessage(method, argument);
}

}  // namespace engine
