// Reads a layout group's padding from a template: {"left": 10, "right": 10, "top": 4, "bottom": 4},
// each side optional (0), or one number for all four sides.
#pragma once

#include <string>
#include <typeindex>

#include "engine/resources/FieldContext.h"
#include "engine/resources/FieldKind.h"
#include "engine/resources/ReferenceTable.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

struct RectOffsetCodec {
  using Value = RectOffset;
  using Stored = RectOffset;
  static constexpr FieldKind kKind = FieldKind::Structured;
  static constexpr FieldKind kElementKind = kKind;

  bool Parse(const Json& json, FieldContext& context, Stored& out, std::string& error) const;
  Value Make(const Stored& stored, const ReferenceTable&) const { return stored; }
  std::type_index Target() const { return typeid(RectOffset); }
};

}  // namespace engine
