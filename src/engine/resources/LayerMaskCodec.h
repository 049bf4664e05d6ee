// Reads a layer mask field (a camera's culling mask, a ray's filter): a list of layer names or
// numbers, "Everything", or "Nothing". An unknown layer refuses the template.
#pragma once

#include <cstdint>
#include <string>
#include <typeindex>

#include "engine/resources/FieldContext.h"
#include "engine/resources/FieldKind.h"
#include "engine/resources/ReferenceTable.h"

namespace engine {

struct LayerMaskCodec {
  using Value = std::uint32_t;
  using Stored = std::uint32_t;
  static constexpr FieldKind kKind = FieldKind::Structured;
  static constexpr FieldKind kElementKind = kKind;

  bool Parse(const Json& json, FieldContext& context, Stored& out, std::string& error) const;
  Value Make(const Stored& stored, const ReferenceTable&) const { return stored; }
  std::type_index Target() const { return typeid(std::uint32_t); }
};

}  // namespace engine
