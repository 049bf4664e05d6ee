// Reads an animator's controller from a template: the controller JSON itself, inline
// ({"defaultState": ..., "states": [...]}, see AnimatorControllerJson.h), or the resource path of
// a ".json" file holding it. Behaviours are looked up in StateBehaviourRegistry. The controller
// is built once when the template loads and shared by every instance.
#pragma once

#include <memory>
#include <string>
#include <typeindex>

#include "engine/anim/AnimatorController.h"
#include "engine/resources/FieldContext.h"
#include "engine/resources/FieldKind.h"
#include "engine/resources/ReferenceTable.h"

namespace engine {

struct AnimatorControllerCodec {
  using Value = std::shared_ptr<const AnimatorController>;
  using Stored = std::shared_ptr<const AnimatorController>;
  static constexpr FieldKind kKind = FieldKind::Structured;
  static constexpr FieldKind kElementKind = kKind;

  bool Parse(const Json& json, FieldContext& context, Stored& out, std::string& error) const;
  Value Make(const Stored& stored, const ReferenceTable&) const { return stored; }
  std::type_index Target() const { return typeid(AnimatorController); }
};

}  // namespace engine
