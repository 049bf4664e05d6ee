/*
 * Looks up a template reference by node and slot in the arrays of one instantiation, without
 * owning what it returns.
 */
#include "engine/resources/ReferenceTable.h"

#include "engine/core/GameObject.h"

namespace engine {

Object* ReferenceTable::Resolve(const TemplateRef& ref) const {
  if (ref.node < 0) return nullptr;
  // With base 4, node 1 of an embedded template is objects[5].
  const size_t node = static_cast<size_t>(base + ref.node);
  if (node >= objects.size() || !objects[node]) return nullptr;
  if (ref.slot == TemplateRef::kObject) return objects[node];
  const std::vector<Component*>& components = slots[node];
  const size_t slot = static_cast<size_t>(ref.slot);
  return slot < components.size() ? components[slot] : nullptr;
}

}  // namespace engine
