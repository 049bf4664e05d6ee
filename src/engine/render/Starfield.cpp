#include "engine/render/Starfield.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

// A tiny PCG step: the sky must not shift when the game draws other random numbers.
class StarRandom {
 public:
  explicit StarRandom(std::uint32_t seed) : state(seed * 747796405u + 2891336453u) {}
  float Next() {
    state = state * 747796405u + 2891336453u;
    std::uint32_t word = ((state >> ((state >> 28u) + 4u)) ^ state) * 277803737u;
    word = (word >> 22u) ^ word;
    return static_cast<float>(word >> 8) / static_cast<float>(1u << 24);
  }

 private:
  std::uint32_t state;
};

}  // namespace

std::vector<Star> Starfield::Generate(int count, std::uint32_t seed) {
  StarRandom random(seed);
  std::vector<Star> stars;
  stars.reserve(static_cast<size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    const float y = random.Next() * 2.0f - 1.0f;
    const float around = random.Next() * glm::two_pi<float>();
    const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    Star star;
    star.direction = {r * std::cos(around), y, r * std::sin(around)};
    // Most stars are faint; a few are bright and large.
    const float magnitude = std::pow(random.Next(), 3.0f);
    const float tint = random.Next();
    const glm::vec3 hue = tint < 0.2f ? glm::vec3(0.7f, 0.8f, 1.0f) : (tint > 0.85f ? glm::vec3(1.0f, 0.85f, 0.7f) : glm::vec3(1.0f));
    star.color = hue * (0.25f + 0.75f * magnitude);
    star.size = 1.0f + 2.0f * magnitude;
    stars.push_back(star);
  }
  return stars;
}

}  // namespace engine
