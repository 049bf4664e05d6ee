// The shape of one planet for the world generator, in world units; a seed and these few
// parameters always give the same planet.
#pragma once

#include <cstdint>

namespace voxel {

struct WorldSettings {
  std::uint64_t seed = 1;
  float radius = 6.0f;           // base sphere
  float mountainHeight = 0.35f;  // tallest ridge above the base sphere
  float mountainScale = 1.4f;    // ridge features per unit of direction
  float valleyDepth = 0.2f;      // deepest valley below the base sphere
  float valleyScale = 0.9f;
  int craterCount = 24;
  float craterRadius = 0.9f;  // largest crater, measured along the surface
  float craterDepth = 0.18f;  // depth of the largest crater's bowl
  float bandHeight = 0.0f;    // relief of the belts that run around the poles (a gas giant's)
  float bandCount = 0.0f;     // belts from pole to pole

  bool operator==(const WorldSettings&) const = default;
};

}  // namespace voxel
