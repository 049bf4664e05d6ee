// A component class known to templates by name: how to make one, its registered base class and
// its editor fields. A class's field list includes its bases' fields, base first, and where a
// name is declared on several levels only the most basic class's field counts (the UI binding
// and the game tools rely on one field per name).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/resources/FieldInfo.h"

namespace engine {

class Component;
class GameObject;
class Transform;

class ComponentType {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  // Transform types make the whole object, since an object is created with its transform.
  using ObjectFactory = std::function<GameObject*(std::string name, Transform* parent)>;

  ComponentType(std::string name, std::type_index cppType);

  const std::string& Name() const { return name; }
  std::type_index CppType() const { return cppType; }
  // The registered base class, or null when the class derives directly from Component.
  const ComponentType* Base() const { return base; }
  // True when this class or one of its registered bases is `type`; every class is a Component.
  bool Is(std::type_index type) const;
  bool Is(const ComponentType& other) const { return Is(other.CppType()); }
  bool IsTransform() const;
  // Neither a component nor an object can be made (an abstract class, registered for its fields).
  bool IsAbstract() const { return !factory && !objectFactory; }

  // Every field, bases first, each in declaration order; one per name, the most basic class's.
  std::vector<const FieldInfo*> Fields() const;
  // The field of that name under the same rule, or null.
  const FieldInfo* FindField(std::string_view fieldName) const;
  // This class's own declarations, including any that a base's field of the same name hides.
  const std::vector<std::unique_ptr<FieldInfo>>& OwnFields() const { return ownFields; }

  // A new component; null for abstract and transform types.
  std::unique_ptr<Component> Create() const;
  // A new active object carrying this transform type; null for other types.
  GameObject* CreateObject(std::string objectName, Transform* parent) const;

 private:
  friend class ComponentRegistry;
  template <class T>
  friend class ComponentTypeBuilder;
  // Adds a field, or replaces this class's own field of that name in place (re-registration).
  FieldInfo* AddField(FieldInfo field);
  void CollectFields(std::vector<const FieldInfo*>& out) const;

  std::string name;
  std::type_index cppType;
  const ComponentType* base = nullptr;
  Factory factory;
  ObjectFactory objectFactory;
  std::vector<std::unique_ptr<FieldInfo>> ownFields;
};

}  // namespace engine
