/*
 * Turns the JSON of a layer mask into bits: Parse takes one of two whole-mask words, or has
 * ReadLayer check each list element and ORs its bit in.
 */
#include "engine/resources/LayerMaskCodec.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/resources/Layers.h"

namespace engine {
namespace {

// On failure layer may already hold the refused number or -1, so use it only after true.
bool ReadLayer(const Json& json, int& layer, std::string& error) {
  if (json.is_string()) {
    layer = Layers::NameToLayer(json.get<std::string>());
    if (layer < 0) error = "unknown layer \"" + json.get<std::string>() + "\"";
    return layer >= 0;
  }
  if (!FieldReader::Read(json, layer, error)) return false;
  if (layer < 0 || layer >= Layers::kCount) error = "layer " + std::to_string(layer) + " is out of range";
  return layer >= 0 && layer < Layers::kCount;
}

}  // namespace

bool LayerMaskCodec::Parse(const Json& json, FieldContext&, Stored& out, std::string& error) const {
  if (json.is_string() && (json == "Everything" || json == "Nothing")) {
    out = json == "Everything" ? Layers::kEverything : 0u;
    return true;
  }
  std::vector<const Json*> elements;
  if (!FieldReader::Elements(json, elements, error)) {
    error = "expected \"Everything\", \"Nothing\" or a list of layers, got " + FieldReader::Describe(json);
    return false;
  }
  // Starts from no bits: [0, "UI"] gives 1 | 32 = 33, and a layer listed twice changes nothing.
  out = 0;
  for (const Json* element : elements) {
    int layer = 0;
    if (!ReadLayer(*element, layer, error)) return false;
    out |= Layers::Mask(layer);
  }
  return true;
}

}  // namespace engine
