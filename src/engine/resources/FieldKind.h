// The kinds of value an editor field holds, as templates write them and the UI binding checks them.
#pragma once

#include <string_view>

namespace engine {

enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  Vec2,
  Vec3,
  Vec4,        // also a colour: [r, g, b, a] or "#rrggbbaa"
  Quaternion,  // written as euler degrees [x, y, z]
  Enum,        // written as the value's name
  ObjectRef,   // Ref<GameObject>: {"ref": "path/from/root"}
  ComponentRef,  // Ref<T>: {"ref": "path", "component": "Type"}
  Resource,    // std::shared_ptr<T> loaded by resource path
  List,        // std::vector of one of the kinds above
  Structured,  // a JSON object or string read by the field's own codec (mesh description, controller, ...)
};

// Lower-case name used in load errors ("expected a vec3").
std::string_view FieldKindName(FieldKind kind);

}  // namespace engine
