// The engine's random numbers: integer and float ranges from one seeded generator.
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // A float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  static float Value() { return Range(0.0f, 1.0f); }
  static void InitState(std::uint32_t seed);
};

}  // namespace engine
