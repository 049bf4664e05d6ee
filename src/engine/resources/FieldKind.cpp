/*
 * Gives each field kind its wording for messages, as views of string literals that stay valid for
 * the whole run.
 */
#include "engine/resources/FieldKind.h"

namespace engine {

std::string_view FieldKindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Bool: return "bool";
    case FieldKind::Int: return "int";
    case FieldKind::Float: return "float";
    case FieldKind::String: return "string";
    case FieldKind::Vec2: return "vec2";
    case FieldKind::Vec3: return "vec3";
    case FieldKind::Vec4: return "vec4";
    case FieldKind::Quaternion: return "quaternion";
    case FieldKind::Enum: return "enum";
    case FieldKind::ObjectRef: return "object reference";
    case FieldKind::ComponentRef: return "component reference";
    case FieldKind::Resource: return "resource";
    case FieldKind::List: return "list";
    case FieldKind::Structured: return "structured value";
  }
  // The switch has no default, so a compiler that checks enum switches can warn when a new kind
  // has no name; this line answers for values outside the enumeration.
  return "?";
}

}  // namespace engine
