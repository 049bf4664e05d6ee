// Reads a renderer's mesh from a template: the name of a shared primitive ("Capsule": one mesh
// for the whole run, so every renderer using it draws instanced), or {"primitive": "Capsule",
// "radius": 0.2, "height": 1} for a primitive of other proportions, made once when the template
// loads and shared by all of its instances. Parameters per primitive are MeshPrimitives'.
#pragma once

#include <memory>
#include <string>
#include <typeindex>

#include "engine/render/Mesh.h"
#include "engine/resources/FieldContext.h"
#include "engine/resources/FieldKind.h"
#include "engine/resources/ReferenceTable.h"

namespace engine {

struct MeshCodec {
  using Value = std::shared_ptr<Mesh>;
  using Stored = std::shared_ptr<Mesh>;
  static constexpr FieldKind kKind = FieldKind::Structured;
  static constexpr FieldKind kElementKind = kKind;

  bool Parse(const Json& json, FieldContext& context, Stored& out, std::string& error) const;
  Value Make(const Stored& stored, const ReferenceTable&) const { return stored; }
  std::type_index Target() const { return typeid(Mesh); }
};

}  // namespace engine
