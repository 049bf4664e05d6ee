/*
 * Reads an animator controller field from JSON, given inline or as the path of a text asset, and
 * resolves its behaviours through StateBehaviourRegistry. Null or an empty string succeeds with no
 * controller, while a wrong type or an invalid controller fails with a message in error.
 */
#include "engine/anim/AnimatorControllerCodec.h"

#include <nlohmann/json.hpp>

#include "engine/anim/AnimatorControllerJson.h"
#include "engine/anim/StateBehaviourRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"

namespace engine {
namespace {

bool FromFile(const std::string& path, FieldContext& context, std::shared_ptr<const AnimatorController>& out,
              std::string& error) {
  const std::shared_ptr<TextAsset> text = Resources::Load<TextAsset>(path);
  if (!text) {
    // A missing file is reported through the context and still counts as success; out stays null
    // because Parse has reset it.
    context.ReportError("no animator controller at \"" + path + "\"; the field stays empty");
    return true;
  }
  out = ParseAnimatorControllerText(text->Text(), StateBehaviourRegistry::Instance().Lookup(), path);
  if (!out) error = "the animator controller \"" + path + "\" is not valid";
  return out != nullptr;
}

}  // namespace

bool AnimatorControllerCodec::Parse(const Json& json, FieldContext& context, Stored& out, std::string& error) const {
  out.reset();
  // The type is tested before get, which throws when the value is not a string.
  if (FieldReader::IsNull(json) || (json.is_string() && json.get<std::string>().empty())) return true;
  if (json.is_string()) return FromFile(json.get<std::string>(), context, out, error);
  if (!json.is_object()) {
    error = "expected an inline controller object or a controller path, got " + FieldReader::Describe(json);
    return false;
  }
  out = ParseAnimatorController(json, StateBehaviourRegistry::Instance().Lookup(), "inline animator controller");
  if (!out) error = "the inline animator controller is not valid";
  return out != nullptr;
}

}  // namespace engine
