// The background sky: a fixed set of stars on the unit sphere, the same every run, drawn behind
// everything by cameras that clear to the starfield.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct Star {
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit
  glm::vec3 color{1.0f};                   // brightness folded in
  float size = 1.0f;                       // pixels at 720 lines
};

class Starfield {
 public:
  static constexpr int kDefaultCount = 1800;
  static constexpr std::uint32_t kDefaultSeed = 0x5eed5u;
  // Deterministic for a count and seed, independent of the game's random numbers.
  static std::vector<Star> Generate(int count = kDefaultCount, std::uint32_t seed = kDefaultSeed);
};

}  // namespace engine
