// Reads a renderer's material from a template: a resource path ("Material/Beam"), an inline
// material with the keys of a ".mat" file ({"shader": "unlit", "color": "#ff8800"}), or a tinted
// copy of a material ({"base": "Material/Beam", "color": [1, 0, 0, 1]}). Inline and tinted
// materials are made once when the template loads, so all of its instances share one material
// and still draw instanced.
#pragma once

#include <memory>
#include <string>
#include <typeindex>

#include "engine/render/Material.h"
#include "engine/resources/FieldContext.h"
#include "engine/resources/FieldKind.h"
#include "engine/resources/ReferenceTable.h"

namespace engine {

struct MaterialCodec {
  using Value = std::shared_ptr<Material>;
  using Stored = std::shared_ptr<Material>;
  static constexpr FieldKind kKind = FieldKind::Structured;
  static constexpr FieldKind kElementKind = kKind;

  bool Parse(const Json& json, FieldContext& context, Stored& out, std::string& error) const;
  Value Make(const Stored& stored, const ReferenceTable&) const { return stored; }
  std::type_index Target() const { return typeid(Material); }
};

}  // namespace engine
