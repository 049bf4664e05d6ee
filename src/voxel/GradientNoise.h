// Seeded 3D gradient noise: smooth, deterministic for a seed on every platform, about -1 .. 1.
#pragma once

#include <array>
#include <cstdint>
#include <glm/vec3.hpp>

namespace voxel {

class GradientNoise {
 public:
  explicit GradientNoise(std::uint64_t seed);

  float Sample(const glm::vec3& p) const;

 private:
  std::array<std::uint8_t, 512> permutation{};
};

// A small deterministic generator (splitmix64) for seeded choices.
class SeedSequence {
 public:
  explicit SeedSequence(std::uint64_t seed) : state(seed) {}
  std::uint64_t Next();
  // Uniform in [0, 1).
  float NextFloat();

 private:
  std::uint64_t state;
};

}  // namespace voxel
