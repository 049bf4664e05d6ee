// One editor field of a registered component type: its name and kind, how its JSON is checked
// at template load, how a checked value is stored into a component, and (for references) how a
// live object is stored, which the UI binding uses to fill fields with named children's widgets.
#pragma once

#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/resources/FieldContext.h"
#include "engine/resources/FieldKind.h"

namespace engine {

class Component;
class GameObject;
class Object;
class ReferenceTable;

class FieldInfo {
 public:
  using Parser = std::function<bool(const Json&, FieldContext&, std::any&, std::string&)>;
  using Applier = std::function<void(Component&, const std::any&, const ReferenceTable&)>;
  using Assigner = std::function<bool(Component&, Object*)>;
  using Finder = std::function<Object*(GameObject&)>;

  struct Operations {
    Parser parse;
    Applier apply;
    Assigner assign;  // references only
    Finder find;      // references only
  };

  FieldInfo(std::string name, FieldKind kind, FieldKind elementKind, std::type_index target, Operations ops)
      : name(std::move(name)), kind(kind), elementKind(elementKind), target(target), ops(std::move(ops)) {}

  const std::string& Name() const { return name; }
  FieldKind Kind() const { return kind; }
  // The kind of a list's elements; the field's own kind otherwise.
  FieldKind ElementKind() const { return elementKind; }
  // The referred type (GameObject or a component class) of a reference, the resource class of a
  // resource, otherwise the stored value's type.
  std::type_index TargetType() const { return target; }
  bool IsReference() const { return kind == FieldKind::ObjectRef || kind == FieldKind::ComponentRef; }

  // Free-form marks set at registration, e.g. the child name a UI element binds the field to.
  void SetAttribute(std::string key, std::string value);
  const std::string* Attribute(std::string_view key) const;

  // Checks template JSON and turns it into a value for Apply; false with a message when it does not fit.
  bool Parse(const Json& value, FieldContext& context, std::any& out, std::string& error) const {
    return ops.parse(value, context, out, error);
  }
  // Stores a value made by Parse into `owner` (which is of the field's type).
  void Apply(Component& owner, const std::any& value, const ReferenceTable& refs) const { ops.apply(owner, value, refs); }

  // Reference fields: stores `value` (null clears the field). False, and nothing stored, when the
  // field is not a reference, `owner` is not of its type, or `value` is not of the referred type.
  bool Assign(Component& owner, Object* value) const { return ops.assign && ops.assign(owner, value); }
  // Reference fields: the object itself or its component of the referred type, or null.
  Object* FindOn(GameObject& source) const { return ops.find ? ops.find(source) : nullptr; }

 private:
  std::string name;
  FieldKind kind;
  FieldKind elementKind;
  std::type_index target;
  Operations ops;
  std::vector<std::pair<std::string, std::string>> attributes;
};

}  // namespace engine
