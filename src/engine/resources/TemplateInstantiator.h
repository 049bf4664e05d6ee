// Builds the objects of a checked template: every object is made inactive, its components added
// and every field stored with references resolved; only then are the top-level objects given
// their active flags, so Awake and OnEnable run with the whole tree in place.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/resources/Template.h"

namespace engine {

class Component;
class GameObject;
class Transform;

class TemplateInstantiator {
 public:
  explicit TemplateInstantiator(const Template& source) : source(source) {}

  // Makes the root under `parent` (null: a scene root). With `asScene` the root itself is not made
  // and its children become scene roots (a scene file's top-level objects).
  void Build(Transform* parent, bool asScene);
  // The root, or a scene's top-level objects; all inactive until Activate.
  const std::vector<Ref<GameObject>>& TopLevel() const { return topLevel; }
  // Gives every top-level object the template's active flag; Awake and OnEnable run now.
  void Activate();

 private:
  void MakeObject(size_t node, Transform* parent, bool topLevel);
  void StoreFields(size_t node);

  const Template& source;
  std::vector<GameObject*> objects;                // per node; null for a scene's root
  std::vector<std::vector<Component*>> slots;      // per node: transform, then components
  std::vector<Ref<GameObject>> topLevel;  // an Awake may destroy a later one
  std::vector<size_t> topLevelNodes;
};

}  // namespace engine
