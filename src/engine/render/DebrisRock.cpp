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
// A tetrahedron drawn out along its first corner, so its faces differ.
constexpr std::array<glm::vec3, 4> kSpeckCorners{glm::vec3{0.1f, 0.55f, -0.05f}, glm::vec3{0.5f, -0.25f, 0.15f},
                                                 glm::vec3{-0.4f, -0.2f, 0.35f}, glm::vec3{-0.05f, -0.25f, -0.3f}};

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

DebrisRockIndexed DebrisRock::Indexed() const {
  DebrisRockIndexed indexed;
  const auto copiesAt = [&indexed](const glm::vec3& p) {
    int n = 0;
    for (const glm::vec3& q : indexed.positions) n += q == p ? 1 : 0;
    return n;
  };
  // Each face ends on the corner with the fewest vertices so far, which gets a vertex of its own
  // carrying the face's normal; the two corners before it take any vertex already there.
  std::vector<int> last(static_cast<size_t>(TriangleCount()));
  for (int f = 0; f < TriangleCount(); ++f) {
    int best = 0;
    for (int corner = 1; corner < 3; ++corner) {
      if (copiesAt(positions[static_cast<size_t>(3 * f + corner)]) < copiesAt(positions[static_cast<size_t>(3 * f + best)])) {
        best = corner;
      }
    }
    last[static_cast<size_t>(f)] = best;
    indexed.positions.push_back(positions[static_cast<size_t>(3 * f + best)]);
    indexed.normals.push_back(normals[static_cast<size_t>(3 * f)]);
  }
  const auto vertexAt = [&indexed](const glm::vec3& p) {
    for (size_t v = 0; v < indexed.positions.size(); ++v) {
      if (indexed.positions[v] == p) return static_cast<std::uint8_t>(v);
    }
    indexed.positions.push_back(p);
    indexed.normals.push_back(glm::vec3(0.0f));
    return static_cast<std::uint8_t>(indexed.positions.size() - 1);
  };
  for (int f = 0; f < TriangleCount(); ++f) {
    // Turned, not mirrored, so that the chosen corner comes last: the winding stays.
    const int end = last[static_cast<size_t>(f)];
    const glm::vec3& a = positions[static_cast<size_t>(3 * f + (end + 1) % 3)];
    const glm::vec3& b = positions[static_cast<size_t>(3 * f + (end + 2) % 3)];
    indexed.indices.insert(indexed.indices.end(), {vertexAt(a), vertexAt(b), static_cast<std::uint8_t>(f)});
  }
  return indexed;
}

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

DebrisRock DebrisRock::MakeSpeck() {
  DebrisRock rock;
  const auto& c = kSpeckCorners;
  AddFace(rock, c[0], c[1], c[2]);
  AddFace(rock, c[0], c[2], c[3]);
  AddFace(rock, c[0], c[3], c[1]);
  AddFace(rock, c[1], c[3], c[2]);
  return rock;
}

}  // namespace engine
