// The objects and component slots made by one instantiation, so that template references become
// live objects. `base` shifts node indices for fields that came from an embedded template.
#pragma once

#include <span>
#include <vector>

#include "engine/resources/TemplateRef.h"

namespace engine {

class Component;
class GameObject;
class Object;

class ReferenceTable {
 public:
  ReferenceTable(std::span<GameObject* const> objects, std::span<const std::vector<Component*>> slots, int base)
      : objects(objects), slots(slots), base(base) {}

  // The object or component, or null for a null reference or an object that was not made.
  Object* Resolve(const TemplateRef& ref) const;

 private:
  std::span<GameObject* const> objects;
  std::span<const std::vector<Component*>> slots;
  int base;
};

}  // namespace engine
