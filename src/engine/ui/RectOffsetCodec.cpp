/*
 * Turns a JSON number or object into a RectOffset, stopping at the first bad value with a message
 * in `error`. On failure `out` may hold the sides read so far.
 */
#include "engine/ui/RectOffsetCodec.h"

#include <utility>

#include <nlohmann/json.hpp>

namespace engine {

bool RectOffsetCodec::Parse(const Json& json, FieldContext&, Stored& out, std::string& error) const {
  // Clears earlier contents, so sides the object omits come out as 0.
  out = RectOffset{};
  if (json.is_number()) {
    float all = 0.0f;
    if (!FieldReader::Read(json, all, error)) return false;
    out = {all, all, all, all};
    return true;
  }
  if (!json.is_object()) {
    error = "expected {\"left\", \"right\", \"top\", \"bottom\"} or a number, got " + FieldReader::Describe(json);
    return false;
  }
  const std::pair<const char*, float*> sides[] = {
      {"left", &out.left}, {"right", &out.right}, {"top", &out.top}, {"bottom", &out.bottom}};
  for (const auto& [key, value] : json.items()) {
    float* side = nullptr;
    for (const auto& [name, target] : sides) {
      if (key == name) side = target;
    }
    // Unknown keys are rejected, so a misspelled side is reported instead of silently reading as
    // 0.
    if (!side) {
      error = "padding has left, right, top and bottom, not \"" + key + "\"";
      return false;
    }
    if (!FieldReader::Read(value, *side, error)) {
      error = "\"" + key + "\": " + error;
      return false;
    }
  }
  return true;
}

}  // namespace engine
