#include "engine/render/DebrisRock.h"

#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

// A bipyramid over a ring of five uneven points, with its tips pushed off the axis: ten faces,
// and no two alike, so tumbling fragments glint differently.
constexpr int kRing = 5;
constexpr std::array<float, kRing> kRingAngles{0.0f, 1.45f, 2.5f, 3.9f, 5.0f};  // radians
constexpr std::array<float, kRing> kRingRadii{0.55f, 0.42f, 0.6f, 0.38f, 0.5f};
constexpr std::array<float, kRing> kRingHeights{0.08f, -0.1f, 0.02f, 0.12f, -0.06f};
constexpr glm::vec3 kTop{0.1f, 0.45f, -0.06f};
constexpr glm::vec3 kBottom{-0.08f, -0.38f, 0.1f};

void AddFace(DebrisRock& rock, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  glm::vec3 normal = glm::normalize(glm::cross(b - a, c - a));
  const glm::vec3 centroid = (a + b + c) / 3.0f;
  // The shape is convex around the origin: a face whose normal points inwards is turned round.
  if (glm::dot(normal, centroid) < 0.0f) {
    rock.positions.insert(rock.positions.end(), {a, c, b});
    normal = -normal;
  } else {
    rock.positions.insert(rock.positions.end(), {a, b, c});
  }
  rock.normals.insert(rock.normals.end(), {normal, normal, normal});
}

}  // namespace

DebrisRock DebrisRock::Make() {
  std::array<glm::vec3, kRing> ring{};
  for (int i = 0; i < kRing; ++i) {
    ring[i] = {kRingRadii[i] * std::cos(kRingAngles[i]), kRingHeights[i], kRingRadii[i] * std::sin(kRingAngles[i])};
  }
  DebrisRock rock;
  for (int i = 0; i < kRing; ++i) {
    const glm::vec3& a = ring[i];
    const glm::vec3& b = ring[(i + 1) % kRing];
    AddFace(rock, kTop, a, b);
    AddFace(rock, kBottom, b, a);
  }
  return rock;
}

}  // namespace engine
