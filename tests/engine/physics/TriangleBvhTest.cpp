#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <random>
#include <vector>

#include "engine/physics/TriangleBvh.h"

namespace engine {
namespace {

// A unit cube centred on the origin, wound counter-clockwise seen from outside.
struct Cube {
  std::vector<glm::vec3> positions;
  std::vector<std::uint32_t> indices;
  Cube() {
    for (int i = 0; i < 8; ++i) {
      positions.push_back(glm::vec3(i & 1, (i >> 1) & 1, (i >> 2) & 1) - 0.5f);
    }
    const std::uint32_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                       {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
      indices.insert(indices.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
    }
  }
};

// Nearest hit by testing every triangle: the reference the tree must agree with.
bool BruteForce(const std::vector<glm::vec3>& p, const std::vector<std::uint32_t>& idx,
                const glm::vec3& o, const glm::vec3& d, float maxDistance, float& best) {
  bool found = false;
  best = maxDistance;
  for (std::size_t t = 0; t < idx.size(); t += 3) {
    const glm::vec3 a = p[idx[t]], e1 = p[idx[t + 1]] - a, e2 = p[idx[t + 2]] - a;
    const glm::vec3 q = glm::cross(d, e2);
    const double det = glm::dot(e1, q);
    if (det == 0.0) continue;
    const glm::vec3 s = o - a;
    const double u = glm::dot(s, q) / det;
    const glm::vec3 r = glm::cross(s, e1);
    const double v = glm::dot(d, r) / det;
    const double dist = glm::dot(e2, r) / det;
    if (u < 0 || v < 0 || u + v > 1 || dist < 0 || dist > best) continue;
    best = static_cast<float>(dist);
    found = true;
  }
  return found;
}

struct RayCase {
  const char* name;
  glm::vec3 origin;
  glm::vec3 direction;
  float maxDistance;
  bool hits;
  float distance;
  glm::vec3 normal;
};

TEST(TriangleBvh, RayCasesAgainstACube) {
  const Cube cube;
  TriangleBvh bvh;
  bvh.Build(cube.positions, cube.indices);
  const RayCase cases[] = {
      {"miss: points away", {0, 0, 3}, {0, 0, 1}, 100, false, 0, {}},
      {"miss: passes beside", {2, 0, 3}, {0, 0, -1}, 100, false, 0, {}},
      {"hit: front face", {0.1f, 0.2f, 3}, {0, 0, -1}, 100, true, 2.5f, {0, 0, 1}},
      {"hit: distance scales with direction", {0, 0, 3}, {0, 0, -2}, 100, true, 1.25f, {0, 0, 1}},
      {"start inside: exit face", {0, 0, 0}, {1, 0, 0}, 100, true, 0.5f, {1, 0, 0}},
      {"max distance: ends short", {0, 0, 3}, {0, 0, -1}, 2.4f, false, 0, {}},
      {"max distance: reaches", {0, 0, 3}, {0, 0, -1}, 2.5f, true, 2.5f, {0, 0, 1}},
      {"zero direction", {0, 0, 3}, {0, 0, 0}, 100, false, 0, {}},
      {"non-finite origin", {NAN, 0, 3}, {0, 0, -1}, 100, false, 0, {}},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.name);
    TriangleRayHit hit;
    ASSERT_EQ(bvh.Raycast(c.origin, c.direction, c.maxDistance, hit), c.hits);
    if (!c.hits) continue;
    EXPECT_NEAR(hit.distance, c.distance, 1e-5f);
    EXPECT_NEAR(glm::dot(hit.normal, c.normal), 1.0f, 1e-5f);
    EXPECT_LT(hit.triangle, cube.indices.size() / 3);
  }
}

TEST(TriangleBvh, SphereOverlapCases) {
  const Cube cube;
  TriangleBvh bvh;
  bvh.Build(cube.positions, cube.indices);
  struct Case {
    glm::vec3 centre;
    float radius;
    bool overlaps;
  } cases[] = {
      {{0, 0, 1.0f}, 0.49f, false},  // just outside a face
      {{0, 0, 1.0f}, 0.51f, true},   // reaches the face
      {{0, 0, 0}, 0.4f, false},      // inside, touching no face
      {{1, 1, 1}, 0.85f, false},     // the corner is 0.866 away
      {{1, 1, 1}, 0.88f, true},      // reaches the corner
      {{0, 0, 0}, 5.0f, true},       // holds the whole cube
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bvh.OverlapSphere(c.centre, c.radius), c.overlaps)
        << c.centre.x << "," << c.centre.y << "," << c.centre.z << " r=" << c.radius;
  }
}

// Random rays from around the mesh, half of them short: the tree must find what testing every
// triangle finds. Returns the number of hits.
int ExpectAgreesWithBruteForce(const std::vector<glm::vec3>& positions,
                               const std::vector<std::uint32_t>& indices, float reach,
                               std::mt19937& random) {
  TriangleBvh bvh;
  bvh.Build(positions, indices);
  EXPECT_EQ(bvh.TriangleCount(), indices.size() / 3);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  int hits = 0;
  for (int r = 0; r < 2000; ++r) {
    const glm::vec3 origin(unit(random) * reach, unit(random) * reach, unit(random) * reach);
    const glm::vec3 direction = glm::normalize(glm::vec3(unit(random), unit(random), unit(random)));
    const float maxDistance = r % 2 ? 1000.0f : 0.2f * reach;
    float expected = 0;
    const bool expectHit = BruteForce(positions, indices, origin, direction, maxDistance, expected);
    TriangleRayHit hit;
    EXPECT_EQ(bvh.Raycast(origin, direction, maxDistance, hit), expectHit) << "ray " << r;
    if (!expectHit) continue;
    ++hits;
    EXPECT_NEAR(hit.distance, expected, 1e-4f) << "ray " << r;
  }
  return hits;
}

// A soup small enough for a root and one level of nodes, and one that needs several levels.
TEST(TriangleBvh, AgreesWithBruteForceOnATriangleSoup) {
  struct Case {
    int triangles;
    float size;  // of the triangles
    int minHits;
  };
  const Case cases[] = {{3000, 0.7f, 200}, {20000, 0.4f, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.triangles);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<glm::vec3> positions;
    std::vector<std::uint32_t> indices;
    for (int t = 0; t < c.triangles; ++t) {
      const glm::vec3 centre(unit(random) * 10, unit(random) * 10, unit(random) * 10);
      for (int k = 0; k < 3; ++k) {
        indices.push_back(static_cast<std::uint32_t>(positions.size()));
        positions.push_back(centre + glm::vec3(unit(random), unit(random), unit(random)) * c.size);
      }
    }
    EXPECT_GT(ExpectAgreesWithBruteForce(positions, indices, 15.0f, random), c.minHits);
  }
}

// Distance from a point to a triangle, as the nearest of the point's projection (when it falls
// inside) and the three edges: the reference for sphere overlaps.
float DistanceToTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  const auto toSegment = [&p](const glm::vec3& from, const glm::vec3& to) {
    const glm::vec3 d = to - from;
    const float t = glm::clamp(glm::dot(p - from, d) / glm::dot(d, d), 0.0f, 1.0f);
    return glm::length(p - (from + t * d));
  };
  float best = std::min({toSegment(a, b), toSegment(b, c), toSegment(c, a)});
  const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
  const glm::vec3 q = p - glm::dot(p - a, n) * n;
  const bool inside = glm::dot(glm::cross(b - a, q - a), n) >= 0 && glm::dot(glm::cross(c - b, q - b), n) >= 0 &&
                      glm::dot(glm::cross(a - c, q - c), n) >= 0;
  if (inside) best = std::min(best, std::abs(glm::dot(p - a, n)));
  return best;
}

// Spheres all over a soup deep enough for several levels of nodes, each sized just inside or
// just beyond its nearest triangle: the tree must answer as testing every triangle does.
TEST(TriangleBvh, SphereOverlapsAgreeWithBruteForceOnATriangleSoup) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::vector<glm::vec3> positions;
  std::vector<std::uint32_t> indices;
  for (int t = 0; t < 20000; ++t) {
    const glm::vec3 centre(unit(random) * 10, unit(random) * 10, unit(random) * 10);
    for (int k = 0; k < 3; ++k) {
      indices.push_back(static_cast<std::uint32_t>(positions.size()));
      positions.push_back(centre + glm::vec3(unit(random), unit(random), unit(random)) * 0.4f);
    }
  }
  TriangleBvh bvh;
  bvh.Build(positions, indices);
  for (int s = 0; s < 300; ++s) {
    const glm::vec3 centre(unit(random) * 11, unit(random) * 11, unit(random) * 11);
    float nearest = std::numeric_limits<float>::max();
    for (std::size_t t = 0; t < indices.size(); t += 3) {
      nearest = std::min(nearest, DistanceToTriangle(centre, positions[indices[t]], positions[indices[t + 1]],
                                                     positions[indices[t + 2]]));
    }
    const float radius = s % 2 ? nearest * 1.01f : nearest * 0.99f;
    EXPECT_EQ(bvh.OverlapSphere(centre, radius), s % 2 == 1) << "sphere " << s << " nearest " << nearest;
  }
}

// Thousands of triangles crowded into one cell of the Morton grid (one far triangle stretches
// the grid), so the tree must split them by position alone.
TEST(TriangleBvh, AgreesWithBruteForceWhenTrianglesShareAMortonCell) {
  std::mt19937 random(9);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::vector<glm::vec3> positions{{100, 100, 100}, {101, 100, 100}, {100, 101, 100}};
  std::vector<std::uint32_t> indices{0, 1, 2};
  for (int t = 0; t < 5000; ++t) {
    const glm::vec3 centre(unit(random), unit(random), unit(random));
    for (int k = 0; k < 3; ++k) {
      indices.push_back(static_cast<std::uint32_t>(positions.size()));
      positions.push_back(centre + glm::vec3(unit(random), unit(random), unit(random)) * 0.2f);
    }
  }
  EXPECT_GT(ExpectAgreesWithBruteForce(positions, indices, 2.0f, random), 300);
}

// Rays aimed at the shared corners and edge midpoints of a jittered triangulated grid, from
// random directions: none may slip between the triangles around its target.
TEST(TriangleBvh, RaysThroughSharedEdgesAndCornersAlwaysHit) {
  constexpr int kCells = 24;
  std::mt19937 random(5);
  std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
  std::vector<glm::vec3> positions;
  std::vector<std::uint32_t> indices;
  for (int y = 0; y <= kCells; ++y) {
    for (int x = 0; x <= kCells; ++x) {
      positions.push_back(
          glm::vec3(x + jitter(random), y + jitter(random), jitter(random)) * 0.0625f + 1.3f);
    }
  }
  std::vector<glm::vec3> targets;
  for (int y = 0; y < kCells; ++y) {
    for (int x = 0; x < kCells; ++x) {
      const std::uint32_t a = y * (kCells + 1) + x, b = a + 1, c = a + kCells + 1, d = c + 1;
      indices.insert(indices.end(), {a, b, d, a, d, c});
      if (x > 0 && y > 0) {
        targets.push_back(positions[a]);
        targets.push_back(0.5f * (positions[a] + positions[d]));
        targets.push_back(0.5f * (positions[a] + positions[b]));
      }
    }
  }
  TriangleBvh bvh;
  bvh.Build(positions, indices);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  int misses = 0;
  for (const glm::vec3& target : targets) {
    for (int k = 0; k < 8; ++k) {
      const glm::vec3 from = glm::normalize(glm::vec3(unit(random), unit(random), 1.5f)) * 3.1f;
      TriangleRayHit hit;
      misses += !bvh.Raycast(target + from, -from, 10.0f, hit);
    }
  }
  EXPECT_EQ(misses, 0) << "of " << 8 * targets.size() << " rays";
}

TEST(TriangleBvh, SkipsTrianglesWithIndicesOutsideThePositions) {
  const Cube cube;
  std::vector<std::uint32_t> indices = cube.indices;
  indices.insert(indices.end(), {0, 1, 99});
  TriangleBvh bvh;
  bvh.Build(cube.positions, indices);
  EXPECT_EQ(bvh.TriangleCount(), 12u);
  TriangleBvh empty;
  empty.Build({}, {});
  TriangleRayHit hit;
  EXPECT_FALSE(empty.Raycast({0, 0, 3}, {0, 0, -1}, 100, hit));
  EXPECT_FALSE(empty.OverlapSphere({0, 0, 0}, 10));
}

}  // namespace
}  // namespace engine
