/*
 * Reads a planet's layered rock from JSON and turns it into the values the planet shader takes.
 * Parse builds the layers and rejects bad data; Tints, LayerTops and Shape then derive the
 * uniforms, and LayerAt answers depth queries with the same boundaries. Parse leaves surfaceRadius
 * and textureMean at their defaults, so both must be set before the derived values fit a
 * particular planet.
 */
#include "engine/render/PlanetInterior.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/JsonInput.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

constexpr float kMaxDepth = 1000.0f;
constexpr float kMaxSeam = 10.0f;
constexpr float kMinMean = 0.02f;  // a black texture still takes a tint

// On failure the layer may be half filled; Parse then drops the whole interior. Without "color"
// the layer stays white, and entries past the third are ignored.
bool ReadLayer(const nlohmann::json& doc, PlanetLayer& layer, std::string& error) {
  if (!doc.is_object()) {
    error = "a layer is not an object";
    return false;
  }
  if (!JsonInput::ClampedFloat(doc, "depth", 0.0f, kMaxDepth, layer.depth, error) ||
      !JsonInput::ClampedFloat(doc, "emission", 0.0f, PlanetInterior::kMaxEmission, layer.emission, error)) {
    return false;
  }
  if (doc.contains("color")) {
    const nlohmann::json& color = doc["color"];
    if (!color.is_array() || color.size() < 3) {
      error = "a layer's \"color\" is not [r, g, b]";
      return false;
    }
    for (int i = 0; i < 3; ++i) {
      const nlohmann::json& part = color[static_cast<std::size_t>(i)];
      if (!part.is_number()) {
        error = "a layer's \"color\" is not [r, g, b]";
        return false;
      }
      const double value = part.get<double>();
      // The finite test comes first because clamp would let a NaN through into the tint.
      layer.color[i] = std::isfinite(value) ? static_cast<float>(std::clamp(value, 0.0, 1.0)) : 0.0f;
    }
  }
  return true;
}

}  // namespace

std::optional<PlanetInterior> PlanetInterior::Parse(const nlohmann::json& doc, std::string& error) {
  if (!doc.is_object()) {
    error = "\"interior\" is not an object";
    return std::nullopt;
  }
  PlanetInterior interior;
  if (!JsonInput::ClampedFloat(doc, "seam", 0.0f, kMaxSeam, interior.seam, error) ||
      !JsonInput::ClampedFloat(doc, "glowReach", 0.0f, kMaxDepth, interior.glowReach, error)) {
    return std::nullopt;
  }
  if (!doc.contains("layers")) return interior;
  const nlohmann::json& layers = doc["layers"];
  // The size is checked before the loop because the layers go into a fixed array.
  if (!layers.is_array() || layers.size() > kMaxLayers) {
    error = "\"layers\" is not a list of at most " + std::to_string(kMaxLayers) + " layers";
    return std::nullopt;
  }
  for (const nlohmann::json& entry : layers) {
    PlanetLayer& layer = interior.layers[static_cast<std::size_t>(interior.layerCount)];
    if (!ReadLayer(entry, layer, error)) return std::nullopt;
    // Compares depths after clamping, and equal ones pass: 1200 followed by 1100 both become 1000
    // and are accepted.
    if (interior.layerCount > 0 && layer.depth < interior.layers[interior.layerCount - 1].depth) {
      error = "the layers' depths do not rise from the surface inwards";
      return std::nullopt;
    }
    ++interior.layerCount;
  }
  return interior;
}

// Averages four-channel pixels, ignoring the fourth, and scales 0..255 to 0..1: red values 0 and
// 255 give 0.5.
glm::vec3 PlanetInterior::MeanColor(const Texture2D* texture) {
  if (!texture || texture->pixels.size() < 4) return glm::vec3(1.0f);
  glm::dvec3 sum(0.0);
  const std::size_t count = texture->pixels.size() / 4;
  for (std::size_t i = 0; i < count; ++i) {
    sum += glm::dvec3(texture->pixels[4 * i], texture->pixels[4 * i + 1], texture->pixels[4 * i + 2]);
  }
  return glm::vec3(sum / (255.0 * static_cast<double>(count)));
}

std::array<glm::vec4, PlanetInterior::kMaxLayers> PlanetInterior::Tints() const {
  std::array<glm::vec4, kMaxLayers> tints;
  tints.fill(glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
  // The floor keeps the division below finite: a layer colour of 1 over a black texture gives a
  // tint of 50.
  const glm::vec3 mean = glm::max(textureMean, glm::vec3(kMinMean));
  for (int i = 0; i < kMaxLayers; ++i) {
    if (layerCount == 0) break;
    const PlanetLayer& layer = layers[static_cast<std::size_t>(std::min(i, layerCount - 1))];
    tints[static_cast<std::size_t>(i)] = glm::vec4(layer.color / mean, layer.emission);
  }
  return tints;
}

// The negated test also sends NaN to -1. With depths 0, 0.8 and 3.2, a depth of 0.8 or 1.0 gives
// layer 1, since a boundary belongs to the layer below it.
int PlanetInterior::LayerAt(float depth) const {
  if (layerCount == 0 || !(depth > 0.0f)) return -1;
  int layer = 0;
  while (layer + 1 < layerCount && depth >= layers[layer + 1].depth) ++layer;
  return layer;
}

glm::vec3 PlanetInterior::LayerTops() const {
  // Past the last layer the boundaries sit at the centre: nothing lies below them.
  glm::vec3 tops(-1.0f);
  // Layer 0 has no entry, so layer i goes to slot i - 1. Radius 6 with depths 0, 0.8 and 3.2 gives
  // 5.2, 2.8 and -1.
  for (int i = 1; i < std::min(layerCount, kMaxLayers); ++i) tops[i - 1] = surfaceRadius - layers[i].depth;
  return tops;
}

glm::vec4 PlanetInterior::Shape() const {
  const PlanetLayer* deepest = layerCount > 0 ? &layers[static_cast<std::size_t>(layerCount - 1)] : nullptr;
  // Without a glow the emission is 0 and the reach is 1 rather than 0; the seam still applies.
  if (!deepest || deepest->emission <= 0.0f || glowReach <= 0.0f) return {seam, -1.0f, 1.0f, 0.0f};
  return {seam, surfaceRadius - deepest->depth, glowReach, deepest->emission};
}

}  // namespace engine
