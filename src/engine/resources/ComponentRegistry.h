// The component classes that templates can name, with their editor fields. Each layer registers
// its classes from an explicit function called at start-up (RegisterEngineComponents runs with
// every Application; the game calls its own), so nothing depends on static initialisation.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/ComponentType.h"
#include "engine/resources/ComponentTypeBuilder.h"

namespace engine {

class ComponentRegistry {
 public:
  static ComponentRegistry& Instance();

  // Registers T under `name`, below its base class TBase (registered before it, or Component).
  // Registering the same class under the same name again updates it in place, so registration
  // functions may run more than once. Abstract classes are registered for their fields only.
  template <class T, class TBase = Component>
  ComponentTypeBuilder<T> Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
    static_assert(std::is_base_of_v<TBase, T> && !std::is_same_v<T, TBase>, "TBase must be a base class of T");
    ComponentType::Factory factory;
    ComponentType::ObjectFactory objectFactory;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      if constexpr (std::is_base_of_v<Transform, T>) {
        objectFactory = [](std::string objectName, Transform* parent) {
          return GameObject::CreateWith<T>(std::move(objectName), parent);
        };
      } else {
        factory = [] { return std::make_unique<T>(); };
      }
    }
    return ComponentTypeBuilder<T>(Add(std::move(name), typeid(T), typeid(TBase), std::move(factory),
                                       std::move(objectFactory)));
  }

  const ComponentType* Find(std::string_view name) const;
  const ComponentType* Find(std::type_index type) const;
  template <class T>
  const ComponentType* Find() const {
    return Find(std::type_index(typeid(T)));
  }
  // The registered type of a live component's own (most derived) class, or null.
  const ComponentType* TypeOf(const Component& component) const { return Find(std::type_index(typeid(component))); }
  // A readable name for a C++ class in messages: its registered name, else "Component" or "GameObject".
  std::string NameOf(std::type_index type) const;

 private:
  ComponentType* Add(std::string name, std::type_index cppType, std::type_index base, ComponentType::Factory factory,
                     ComponentType::ObjectFactory objectFactory);

  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName;
  std::map<std::type_index, ComponentType*> byType;
};

}  // namespace engine
