// The rock under a planet's surface, layer by layer, as the planet shader draws it on the walls
// and floors of holes (vertices marked interior): each layer begins `depth` world units below
// the intact planet's base radius and shows the planet's own texture tinted to the layer's
// colour, with its own light (a molten core glows). Part of a planet material's data:
//
//   "interior": {"seam": 0.12, "glowReach": 1.0, "layers": [
//     {"depth": 0, "color": [0.5, 0.45, 0.4]},
//     {"depth": 0.8, "color": [0.6, 0.3, 0.2]},
//     {"depth": 3.2, "color": [1.0, 0.5, 0.1], "emission": 1.5}]}
#pragma once

#include <array>
#include <optional>
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>

namespace engine {

class Texture2D;

struct PlanetLayer {
  float depth = 0.0f;            // below the base radius where the layer begins, world units
  glm::vec3 color{1.0f};         // what the layer looks like (the texture's mean becomes this)
  float emission = 0.0f;         // own light, as a share of the layer's colour
};

struct PlanetInterior {
  static constexpr int kMaxLayers = 4;
  static constexpr float kMaxEmission = 8.0f;

  std::array<PlanetLayer, kMaxLayers> layers{};
  int layerCount = 0;            // 0: no interior; holes show the surface's look
  float seam = 0.1f;             // world units the noise moves a boundary up or down
  float glowReach = 0.0f;        // how far above the deepest layer its glow (if any) reaches
  float surfaceRadius = 6.0f;    // the intact planet's base radius; the planet's shape sets it
  glm::vec3 textureMean{1.0f};   // mean colour of the material's texture (tints divide by it)

  // The "interior" object; nullopt with `error` set when it is malformed. Depths must rise
  // from layer to layer; values beyond sane bounds are clamped.
  static std::optional<PlanetInterior> Parse(const nlohmann::json& doc, std::string& error);
  // Mean colour of a texture's pixels (white for none).
  static glm::vec3 MeanColor(const Texture2D* texture);

  // What the planet shader reads: per layer the tint that turns the texture's mean into the
  // layer's colour (rgb) and its emission (a); unused layers repeat the last one.
  std::array<glm::vec4, kMaxLayers> Tints() const;
  // The layer whose rock lies `depth` world units below the base radius (the first at or above
  // it); -1 without layers, or at or above the base radius, where the surface's own look is.
  int LayerAt(float depth) const;
  // The radii where layers 1, 2 and 3 begin.
  glm::vec3 LayerTops() const;
  // x: seam amplitude, y: the deepest layer's top radius, z: glow reach, w: that layer's
  // emission (0: nothing glows beyond its own layer).
  glm::vec4 Shape() const;
};

}  // namespace engine
