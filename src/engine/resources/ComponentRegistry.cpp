/*
 * Keeps the registered component types in two indexes: byName owns each ComponentType, and byType
 * points at the same objects by C++ class. Add fills both, and a refused registration returns null
 * before either index changes. Both Find overloads answer null for an unknown key, which NameOf
 * relies on to fall back to other names.
 */
#include "engine/resources/ComponentRegistry.h"

#include "engine/core/Log.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
  static ComponentRegistry registry;
  return registry;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  // The map's transparent comparator accepts a string_view directly, so no temporary std::string
  // is built.
  const auto it = byName.find(name);
  return it == byName.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
  const auto it = byType.find(type);
  return it == byType.end() ? nullptr : it->second;
}

std::string ComponentRegistry::NameOf(std::type_index type) const {
  if (const ComponentType* registered = Find(type)) return registered->Name();
  if (type == std::type_index(typeid(Component))) return "Component";
  if (type == std::type_index(typeid(GameObject))) return "GameObject";
  return std::string("unregistered class ") + type.name();
}

ComponentType* ComponentRegistry::Add(std::string name, std::type_index cppType, std::type_index base,
                                      ComponentType::Factory factory, ComponentType::ObjectFactory objectFactory) {
  const ComponentType* baseType = nullptr;
  if (base != std::type_index(typeid(Component))) {
    baseType = Find(base);
    // A missing base is only logged: the type is still registered, with a null base, and so has no
    // inherited fields.
    if (!baseType) Log::Error("Component type \"" + name + "\": its base class must be registered before it");
  }
  ComponentType* type = nullptr;
  if (auto it = byName.find(name); it != byName.end()) {
    if (it->second->CppType() != cppType) {
      Log::Error("Component type name \"" + name + "\" is already taken by another class");
      return nullptr;
    }
    // Running a registration again reuses the existing object, so pointers already handed out by
    // Find stay valid.
    type = it->second.get();
  } else {
    if (const ComponentType* other = Find(cppType)) {
      Log::Error("Component type \"" + name + "\": the class is already registered as \"" + other->Name() + "\"");
      return nullptr;
    }
    auto owned = std::make_unique<ComponentType>(name, cppType);
    type = owned.get();
    // Must precede the next line, which moves name and owned away; the raw pointer stays good
    // because the object itself does not move.
    byType.emplace(cppType, type);
    byName.emplace(std::move(name), std::move(owned));
  }
  type->base = baseType;
  type->factory = std::move(factory);
  type->objectFactory = std::move(objectFactory);
  return type;
}

}  // namespace engine
