/*
 * Reads a mesh field from a template as a named primitive, either a bare name or an object with
 * parameters. Parse looks the name up in a table of builders, and the chosen builder pulls its
 * parameters through Params, which checks each value and remembers which keys were asked for.
 * Afterwards AllUsed compares that record with the object to refuse unknown keys, so it must run
 * after the builder. Names without parameters get the mesh from MeshPrimitives::Shared, while
 * objects with parameters get a newly built one.
 */
#include "engine/render/MeshCodec.h"

#include <functional>
#include <map>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/render/MeshPrimitives.h"

namespace engine {
namespace {

// Segment counts beyond this would only cost memory; below 3 a round shape has no volume.
constexpr int kMinSegments = 3;
constexpr int kMaxSegments = 256;

// The parameters of one primitive, read strictly: unknown keys and out-of-range values refuse it.
class Params {
 public:
  // Keeps a reference to the JSON, which must outlive this object.
  explicit Params(const Json& json) : json(json) {}

  // An absent key returns true and leaves `value` at the default the builder put there; false
  // means the key is present but unusable.
  bool Float(const char* key, float& value, std::string& error) {
    if (!Take(key)) return true;
    if (!FieldReader::Read(json[key], value, error)) return Fail(key, error);
    // The assignment yields `error` itself, which Fail then prefixes with the key, giving
    // "radius": must be above 0.
    if (value <= 0.0f) return Fail(key, error = "must be above 0");
    return true;
  }
  bool Segments(const char* key, int& value, std::string& error) {
    if (!Take(key)) return true;
    if (!FieldReader::Read(json[key], value, error)) return Fail(key, error);
    // Both limits are allowed, so 3 and 256 pass while 2 and 257 are refused.
    if (value < kMinSegments || value > kMaxSegments) {
      return Fail(key, error = "must be " + std::to_string(kMinSegments) + ".." + std::to_string(kMaxSegments));
    }
    return true;
  }
  bool Size(const char* key, glm::vec3& value, std::string& error) {
    if (!Take(key)) return true;
    if (!FieldReader::Read(json[key], value, error)) return Fail(key, error);
    // One flat or negative side is enough to refuse the whole size.
    if (value.x <= 0.0f || value.y <= 0.0f || value.z <= 0.0f) return Fail(key, error = "must be above 0");
    return true;
  }
  // Every key was a parameter of the primitive.
  bool AllUsed(std::string_view primitive, std::string& error) const {
    // The extra 1 stands for the "primitive" key, which no builder asks for. A Box with "size" has
    // 1 + 1 = 2 keys and passes at once; adding "radius" makes 3, and the loop finds the name to
    // report. This relies on a builder asking for each key only once.
    if (used + 1 == json.size()) return true;
    for (const auto& [key, value] : json.items()) {
      if (key != "primitive" && !Used(key)) {
        error = "\"" + std::string(primitive) + "\" has no parameter \"" + key + "\"";
        return false;
      }
    }
    return true;
  }

 private:
  bool Take(const char* key) {
    if (!json.contains(key)) return false;
    ++used;
    // Stores the pointer and not a copy, so keys must outlive this object; the builders pass
    // string literals.
    names.push_back(key);
    return true;
  }
  bool Used(std::string_view key) const {
    for (const char* n : names) {
      if (key == n) return true;
    }
    return false;
  }
  static bool Fail(const char* key, std::string& error) {
    error = "\"" + std::string(key) + "\": " + error;
    return false;
  }

  const Json& json;
  size_t used = 0;
  std::vector<const char*> names;
};

using Builder = std::function<std::shared_ptr<Mesh>(Params&, std::string&)>;

// Built on first use and read by both the lookup and the list of names in error messages, so a new
// entry appears in both. Bare names are answered by MeshPrimitives::Shared, so a name added here
// must be known there too. A builder returns null only after a parameter has failed and set the
// error.
const std::map<std::string, Builder, std::less<>>& Builders() {
  static const std::map<std::string, Builder, std::less<>> builders = {
      {"Box", [](Params& p, std::string& e) -> std::shared_ptr<Mesh> {
         glm::vec3 size(1.0f);
         return p.Size("size", size, e) ? MeshPrimitives::Box(size) : nullptr;
       }},
      {"Sphere", [](Params& p, std::string& e) -> std::shared_ptr<Mesh> {
         float radius = 0.5f;
         int segments = 32, rings = 16;
         // The chain stops at the first bad parameter, so the error names that one.
         if (!p.Float("radius", radius, e) || !p.Segments("segments", segments, e) || !p.Segments("rings", rings, e)) {
           return nullptr;
         }
         return MeshPrimitives::Sphere(radius, segments, rings);
       }},
      {"Cylinder", [](Params& p, std::string& e) -> std::shared_ptr<Mesh> {
         float radius = 0.5f, height = 2.0f;
         int segments = 24;
         if (!p.Float("radius", radius, e) || !p.Float("height", height, e) || !p.Segments("segments", segments, e)) {
           return nullptr;
         }
         return MeshPrimitives::Cylinder(radius, height, segments);
       }},
      {"Cone", [](Params& p, std::string& e) -> std::shared_ptr<Mesh> {
         float radius = 0.5f, height = 1.0f;
         int segments = 24;
         if (!p.Float("radius", radius, e) || !p.Float("height", height, e) || !p.Segments("segments", segments, e)) {
           return nullptr;
         }
         return MeshPrimitives::Cone(radius, height, segments);
       }},
      {"Capsule", [](Params& p, std::string& e) -> std::shared_ptr<Mesh> {
         float radius = 0.5f, height = 2.0f;
         int segments = 24, rings = 8;
         if (!p.Float("radius", radius, e) || !p.Float("height", height, e) || !p.Segments("segments", segments, e) ||
             !p.Segments("rings", rings, e)) {
           return nullptr;
         }
         return MeshPrimitives::Capsule(radius, height, segments, rings);
       }},
      {"Torus", [](Params& p, std::string& e) -> std::shared_ptr<Mesh> {
         float majorRadius = 0.5f, minorRadius = 0.15f;
         int segments = 32, sides = 12;
         if (!p.Float("majorRadius", majorRadius, e) || !p.Float("minorRadius", minorRadius, e) ||
             !p.Segments("segments", segments, e) || !p.Segments("sides", sides, e)) {
           return nullptr;
         }
         return MeshPrimitives::Torus(majorRadius, minorRadius, segments, sides);
       }},
      {"Quad", [](Params& p, std::string& e) -> std::shared_ptr<Mesh> {
         float width = 1.0f, height = 1.0f;
         if (!p.Float("width", width, e) || !p.Float("height", height, e)) return nullptr;
         return MeshPrimitives::Quad(width, height);
       }},
  };
  return builders;
}

// Each name brings its own leading space and the map keeps them sorted, so the message reads "one
// of: Box Capsule Cone" and so on.
std::string PrimitiveNames() {
  std::string names;
  for (const auto& [name, builder] : Builders()) names += " " + name;
  return names;
}

// Returns false so that Parse can hand the result straight back.
bool UnknownPrimitive(const std::string& name, std::string& error) {
  error = "unknown primitive \"" + name + "\" (one of:" + PrimitiveNames() + ")";
  return false;
}

}  // namespace

bool MeshCodec::Parse(const Json& json, FieldContext&, Stored& out, std::string& error) const {
  // Cleared first, so a refused or null field leaves no earlier mesh behind.
  out.reset();
  if (FieldReader::IsNull(json)) return true;
  if (json.is_string()) {
    out = MeshPrimitives::Shared(json.get<std::string>());
    return out ? true : UnknownPrimitive(json.get<std::string>(), error);
  }
  if (!json.is_object() || !json.contains("primitive") || !json["primitive"].is_string()) {
    error = "expected a primitive name or {\"primitive\": \"Name\", ...parameters}, got " + FieldReader::Describe(json);
    return false;
  }
  const std::string name = json["primitive"].get<std::string>();
  const auto it = Builders().find(name);
  if (it == Builders().end()) return UnknownPrimitive(name, error);
  // An object holding only "primitive" means the same as the bare name and gets the same shared
  // mesh. Any parameter, even one equal to its default, leads to a separate mesh.
  if (json.size() == 1) {
    out = MeshPrimitives::Shared(name);
    return true;
  }
  Params params(json);
  std::shared_ptr<Mesh> mesh = it->second(params, error);
  // A mesh may already be built when an unknown key turns up; it is dropped here, since `out` is
  // set only once every check has passed.
  if (!mesh || !params.AllUsed(name, error)) return false;
  out = std::move(mesh);
  return true;
}

}  // namespace engine
