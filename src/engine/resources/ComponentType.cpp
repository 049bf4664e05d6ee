/*
 * Answers questions about one component class by following its chain of registered bases, and
 * makes instances through the stored factories. Fields recurses to the root first and collects on
 * the way back, while FindField walks towards the root and keeps the last match, so both settle on
 * the same field for a name.
 */
#include "engine/resources/ComponentType.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

ComponentType::ComponentType(std::string name, std::type_index cppType) : name(std::move(name)), cppType(cppType) {}

bool ComponentType::Is(std::type_index type) const {
  // Component is not stored as a base, since a class directly below it has a null base, so the
  // walk could not find it.
  if (type == std::type_index(typeid(Component))) return true;
  for (const ComponentType* t = this; t; t = t->base) {
    if (t->cppType == type) return true;
  }
  return false;
}

bool ComponentType::IsTransform() const { return Is(typeid(Transform)); }

void ComponentType::CollectFields(std::vector<const FieldInfo*>& out) const {
  if (base) base->CollectFields(out);
  // Only the inherited part needs comparing, because AddField already keeps own names unique. With
  // a and b in the base and b and c here, the result is a, the base's b, then c.
  const size_t inherited = out.size();
  for (const auto& field : ownFields) {
    // Taken afresh for each field, since push_back may reallocate and invalidate earlier
    // iterators.
    const auto first = out.begin();
    const auto last = out.begin() + static_cast<std::ptrdiff_t>(inherited);
    const bool hidden = std::any_of(first, last, [&](const FieldInfo* f) { return f->Name() == field->Name(); });
    if (!hidden) out.push_back(field.get());
  }
}

std::vector<const FieldInfo*> ComponentType::Fields() const {
  std::vector<const FieldInfo*> fields;
  CollectFields(fields);
  return fields;
}

const FieldInfo* ComponentType::FindField(std::string_view fieldName) const {
  const FieldInfo* found = nullptr;
  for (const ComponentType* t = this; t; t = t->base) {
    for (const auto& field : t->ownFields) {
      if (field->Name() == fieldName) found = field.get();  // a more basic class overrides
    }
  }
  return found;
}

std::unique_ptr<Component> ComponentType::Create() const { return factory ? factory() : nullptr; }

GameObject* ComponentType::CreateObject(std::string objectName, Transform* parent) const {
  return objectFactory ? objectFactory(std::move(objectName), parent) : nullptr;
}

FieldInfo* ComponentType::AddField(FieldInfo field) {
  // Overwriting the object, not its pointer, keeps the field's position and its address, so
  // FieldInfo pointers held elsewhere still work after re-registration.
  for (auto& own : ownFields) {
    if (own->Name() == field.Name()) {
      *own = std::move(field);
      return own.get();
    }
  }
  ownFields.push_back(std::make_unique<FieldInfo>(std::move(field)));
  return ownFields.back().get();
}

}  // namespace engine
