/*
 * Builds smooth noise by hashing the lattice corners around a point to gradient directions and
 * blending their dot products. A seed drives SeedSequence, which shuffles the permutation table
 * once in the constructor; Sample() then only reads that table, so equal seeds give equal noise.
 * Lattice coordinates wrap at 256, so the noise repeats every 256 units along each axis.
 */
#include "voxel/GradientNoise.h"

#include <cmath>
#include <numeric>
#include <utility>

namespace voxel {
namespace {

// Slope and curvature are zero at t = 0 and t = 1, so neighbouring cells join without a visible
// crease.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float Lerp(float a, float b, float t) { return a + t * (b - a); }

// Twelve edge-centred gradient directions, four repeated so a hash picks one with & 15.
constexpr float kGradients[16][3] = {
    {1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
    {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}, {1, 1, 0}, {0, -1, 1}, {-1, 1, 0}, {0, -1, -1}};

inline float Gradient(int hash, float x, float y, float z) {
  const float* g = kGradients[hash & 15];
  return g[0] * x + g[1] * y + g[2] * z;
}

}  // namespace

std::uint64_t SeedSequence::Next() {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and rounding
// cannot reach 1.
float SeedSequence::NextFloat() { return static_cast<float>(Next() >> 40) / 16777216.0f; }

GradientNoise::GradientNoise(std::uint64_t seed) {
  std::array<std::uint8_t, 256> p{};
  std::iota(p.begin(), p.end(), 0);
  SeedSequence random(seed);
  for (int i = 255; i > 0; --i) std::swap(p[i], p[random.Next() % (i + 1)]);
  // The second copy lets Sample() index past 255 without wrapping: 255 + 255 + 1 = 511 is the last
  // entry.
  for (int i = 0; i < 512; ++i) permutation[i] = p[i & 255];
}

float GradientNoise::Sample(const glm::vec3& p) const {
  // Floor rather than truncation keeps negative points right: -0.25 gives cell -1, wrapped to 255,
  // and offset 0.75.
  const float fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
  const int x = static_cast<int>(fx) & 255, y = static_cast<int>(fy) & 255;
  const int z = static_cast<int>(fz) & 255;
  const float dx = p.x - fx, dy = p.y - fy, dz = p.z - fz;
  const float u = Fade(dx), v = Fade(dy), w = Fade(dz);
  const std::uint8_t* h = permutation.data();
  const int a = h[x] + y, b = h[x + 1] + y;
  const int aa = h[a] + z, ab = h[a + 1] + z, ba = h[b] + z, bb = h[b + 1] + z;
  const float x00 = Lerp(Gradient(h[aa], dx, dy, dz), Gradient(h[ba], dx - 1, dy, dz), u);
  const float x10 = Lerp(Gradient(h[ab], dx, dy - 1, dz), Gradient(h[bb], dx - 1, dy - 1, dz), u);
  const float x01 =
      Lerp(Gradient(h[aa + 1], dx, dy, dz - 1), Gradient(h[ba + 1], dx - 1, dy, dz - 1), u);
  const float x11 =
      Lerp(Gradient(h[ab + 1], dx, dy - 1, dz - 1), Gradient(h[bb + 1], dx - 1, dy - 1, dz - 1), u);
  return Lerp(Lerp(x00, x10, v), Lerp(x01, x11, v), w);
}

}  // namespace voxel
