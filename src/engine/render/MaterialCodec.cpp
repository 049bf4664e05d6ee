/*
 * Turns a template's material field into a shared material, choosing the route by the form of the
 * JSON: null or an empty string gives no material, another string is loaded as a path, an object
 * with "base" goes to Tinted, and other objects go through Material::Parse. Malformed input
 * returns false with `error` set. A path that finds nothing is reported to the context instead and
 * returns true, with `out` left null.
 */
#include "engine/render/MaterialCodec.h"

#include <nlohmann/json.hpp>

#include "engine/resources/Resources.h"

namespace engine {
namespace {

bool Tinted(const Json& json, FieldContext& context, std::shared_ptr<Material>& out, std::string& error) {
  // Checked before anything is loaded, so "shader" beside "base" is refused rather than quietly
  // ignored.
  for (const auto& [key, value] : json.items()) {
    if (key != "base" && key != "color") {
      error = "a tinted material takes \"base\" and \"color\" only, not \"" + key + "\"";
      return false;
    }
  }
  std::string path;
  if (!FieldReader::Read(json["base"], path, error)) {
    error = "\"base\": " + error;
    return false;
  }
  glm::vec4 color(1.0f);
  if (json.contains("color") && !FieldReader::Read(json["color"], color, error)) {
    error = "\"color\": " + error;
    return false;
  }
  const std::shared_ptr<Material> base = Resources::Load<Material>(path);
  if (!base) {
    context.ReportError("no material at \"" + path + "\"; the field stays empty");
    return true;
  }
  // The loaded material is shared with its other users, so the colour is set on a clone. It
  // replaces the base's colour and is not multiplied with it.
  out = base->Clone();
  out->color = color;
  return true;
}

}  // namespace

bool MaterialCodec::Parse(const Json& json, FieldContext& context, Stored& out, std::string& error) const {
  out.reset();
  if (FieldReader::IsNull(json) || (json.is_string() && json.get<std::string>().empty())) return true;
  if (json.is_string()) {
    const std::string path = json.get<std::string>();
    out = Resources::Load<Material>(path);
    if (!out) context.ReportError("no material at \"" + path + "\"; the field stays empty");
    return true;
  }
  if (!json.is_object()) {
    error = "expected a material path or an inline material object, got " + FieldReader::Describe(json);
    return false;
  }
  if (json.contains("base")) return Tinted(json, context, out, error);
  // Going back through text puts an inline material under the same parsing rules as a ".mat" file.
  out = Material::Parse(json.dump(), "inline material");
  if (!out) error = "not a valid inline material";
  return out != nullptr;
}

}  // namespace engine
