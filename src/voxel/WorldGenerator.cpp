/*
 * Builds the voxel samples of a chunk from a height field laid over a sphere. The constructor
 * turns the seed into noise fields and a fixed list of craters; Height() sums four independent
 * terms for a direction. GenerateChunk() first lets IsUniform() settle the whole chunk from
 * MinHeight() and MaxHeight(), and otherwise walks it row by row with interpolated heights from a
 * HeightLattice. Those bounds must cover whatever Height() can return, so a new term needs its
 * share in both.
 */
#include "voxel/WorldGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>

namespace voxel {
namespace {

constexpr int kRidgeOctaves = 4;
constexpr float kRimHeight = 0.3f;  // crater rim, as a share of the crater's depth
constexpr float kRimWidth = 0.35f;  // rim width, as a share of the crater's radius
// Three rim widths beyond the edge, 1 + 3 * 0.35 = 2.05 radii, where the rim has faded to exp(-9),
// about 0.0001 of its top, so the cut leaves no noticeable step.
constexpr float kCraterReach = 1.0f + 3.0f * kRimWidth;
// Lattice step (samples) at which heights are evaluated and then interpolated.
constexpr int kLatticeStep = 2;
// The extra point closes the last cell: sample kChunkSize - 1 interpolates toward it. It is also
// the next chunk's point 0, so heights agree across the border.
constexpr int kLattice = kChunkSize / kLatticeStep + 1;

float SmoothStep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// An even z and an even angle cover the sphere evenly, without crowding at the poles. Draws two
// numbers, z first; another order would move the craters of existing seeds.
glm::vec3 RandomDirection(SeedSequence& random) {
  const float z = 2.0f * random.NextFloat() - 1.0f;
  const float phi = 6.28318531f * random.NextFloat();
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(phi), r * std::sin(phi), z};
}

// Heights at lattice points of one chunk, evaluated on first use.
class HeightLattice {
 public:
  HeightLattice(const WorldGenerator& source, const VoxelGrid& volumeGrid,
                const glm::ivec3& chunkOrigin)
      : generator(source), grid(volumeGrid), origin(chunkOrigin) {
    known.fill(false);
  }

  float At(int lx, int latticeY, int latticeZ) {
    const int i = lx + kLattice * (latticeY + kLattice * latticeZ);
    if (!known[i]) {
      const glm::vec3 p =
          grid.SamplePosition(origin + kLatticeStep * glm::ivec3(lx, latticeY, latticeZ));
      // The sphere's centre has no direction, so it takes height 0 instead of a division by zero.
      const float length = glm::length(p);
      heights[i] = length > 0.0f ? generator.Height(p / length) : 0.0f;
      known[i] = true;
    }
    return heights[i];
  }

  // Height at a chunk-local sample of the row last started with StartRow().
  void StartRow(int y, int z) {
    ly = y / kLatticeStep;
    lz = z / kLatticeStep;
    fy = static_cast<float>(y % kLatticeStep) / kLatticeStep;
    fz = static_cast<float>(z % kLatticeStep) / kLatticeStep;
    // Cached columns hold for one (y, z) only, while the lattice heights stay valid for the whole
    // chunk.
    columnKnown.fill(false);
  }

  float InRow(int x) {
    const int lx = x / kLatticeStep;
    const float fx = static_cast<float>(x % kLatticeStep) / kLatticeStep;
    // On a lattice column the next one is not evaluated. For x = 5, lx is 2 and fx 0.5, which
    // gives the mean of columns 2 and 3.
    const float a = Column(lx), b = fx > 0.0f ? Column(lx + 1) : a;
    return a + fx * (b - a);
  }

 private:
  // Height of the row's (y, z) position at a lattice column: bilinear over y and z.
  float Column(int lx) {
    if (!columnKnown[lx]) {
      const float a = At(lx, ly, lz) + fy * (At(lx, ly + 1, lz) - At(lx, ly, lz));
      const float b = At(lx, ly, lz + 1) + fy * (At(lx, ly + 1, lz + 1) - At(lx, ly, lz + 1));
      column[lx] = a + fz * (b - a);
      columnKnown[lx] = true;
    }
    return column[lx];
  }

  const WorldGenerator& generator;
  const VoxelGrid& grid;
  glm::ivec3 origin;
  std::array<float, kLattice * kLattice * kLattice> heights{};
  std::array<bool, kLattice * kLattice * kLattice> known{};
  std::array<float, kLattice> column{};
  std::array<bool, kLattice> columnKnown{};
  int ly = 0, lz = 0;
  float fy = 0.0f, fz = 0.0f;
};

}  // namespace

// Each world seed takes three noise seeds of its own (1 gives 3, 4, 5 and 2 gives 6, 7, 8), so
// neighbouring worlds share none.
WorldGenerator::WorldGenerator(const VoxelGrid& g, const WorldSettings& s)
    : grid(g),
      settings(s),
      ridges(s.seed * 3 + 0),
      ranges(s.seed * 3 + 1),
      valleys(s.seed * 3 + 2) {
  SeedSequence random(s.seed ^ 0xC0FFEEull);
  const float radius = std::max(settings.radius, 1e-3f);
  for (int i = 0; i < settings.craterCount; ++i) {
    const glm::vec3 direction = RandomDirection(random);
    const float size = 0.3f + 0.7f * random.NextFloat();
    // Surface distance over sphere radius is an angle, capped at 1 radian. With the default
    // settings and size 1 it is 0.9 / 6 = 0.15, the chord about 0.15, reachChord 0.307 and
    // reachDot 0.953.
    const float angle = std::min(settings.craterRadius * size / radius, 1.0f);
    const float chord = 2.0f * std::sin(0.5f * angle);
    const float reachChord = std::min(chord * kCraterReach, 2.0f);
    craters.push_back(
        {direction, chord, 1.0f - 0.5f * reachChord * reachChord, settings.craterDepth * size});
  }
}

float WorldGenerator::Mountains(const glm::vec3& d) const {
  if (settings.mountainHeight == 0.0f) return 0.0f;
  const float range = SmoothStep(-0.15f, 0.45f, ranges.Sample(d * 0.8f + 17.0f));
  if (range <= 0.0f) return 0.0f;
  float sum = 0.0f, amplitude = 1.0f, total = 0.0f, frequency = settings.mountainScale;
  for (int octave = 0; octave < kRidgeOctaves; ++octave) {
    // Crests run where the noise crosses zero; squaring narrows them.
    const float ridge = 1.0f - std::abs(ridges.Sample(d * frequency + 31.0f * octave));
    sum += amplitude * ridge * ridge;
    total += amplitude;
    amplitude *= 0.5f;
    frequency *= 2.0f;
  }
  // Dividing by the amplitude sum, 1.875 for four octaves, keeps the result within mountainHeight.
  return settings.mountainHeight * range * sum / total;
}

float WorldGenerator::Valleys(const glm::vec3& d) const {
  return -settings.valleyDepth * SmoothStep(0.05f, 0.55f, valleys.Sample(d * settings.valleyScale));
}

// Overlapping craters do not deepen each other: the deepest bowl and the highest rim win, so
// the heights stay within the bounds below.
float WorldGenerator::Craters(const glm::vec3& d) const {
  float bowl = 0.0f, rim = 0.0f;
  for (const Crater& crater : craters) {
    const float dot = glm::dot(d, crater.direction);
    if (dot < crater.reachDot) continue;
    // For unit vectors 2 - 2 * dot is the squared chord, so x is the distance in crater radii: 0
    // at the centre, 1 at the edge. The max guards against a dot rounded above 1.
    const float x = std::sqrt(std::max(0.0f, 2.0f - 2.0f * dot)) / crater.chord;
    const float r = (x - 1.0f) / kRimWidth;
    rim = std::max(rim, crater.depth * kRimHeight * std::exp(-r * r));
    if (x < 1.0f) bowl = std::min(bowl, crater.depth * (x * x - 1.0f));
  }
  return bowl + rim;
}

// Belts of latitude, each a smooth swell of the surface; nothing where bandHeight is 0.
float WorldGenerator::Bands(const glm::vec3& d) const {
  if (settings.bandHeight == 0.0f) return 0.0f;
  const float latitude = std::asin(std::clamp(d.y, -1.0f, 1.0f));
  return settings.bandHeight * std::sin(settings.bandCount * latitude);
}

float WorldGenerator::Height(const glm::vec3& d) const {
  return Mountains(d) + Valleys(d) + Craters(d) + Bands(d);
}

// Adds the worst case of each lowering term, even if they do not meet in one place. Mountains are
// left out because they only raise the surface.
float WorldGenerator::MinHeight() const {
  float deepest = 0.0f;
  for (const Crater& crater : craters) deepest = std::max(deepest, crater.depth);
  return -settings.valleyDepth - deepest - std::abs(settings.bandHeight);
}

float WorldGenerator::MaxHeight() const {
  float rim = 0.0f;
  for (const Crater& crater : craters) rim = std::max(rim, crater.depth * kRimHeight);
  return settings.mountainHeight + rim + std::abs(settings.bandHeight);
}

bool WorldGenerator::IsUniform(const glm::ivec3& chunk, Sample& value) const {
  const GridBox box = grid.ChunkSampleBox(chunk);
  const GridBox editable = grid.EditableSamples();
  const glm::vec3 lo = grid.SamplePosition(box.min), hi = grid.SamplePosition(box.max);
  const glm::vec3 nearest = glm::clamp(glm::vec3(0.0f), lo, hi);
  const glm::vec3 farthest = glm::max(glm::abs(lo), glm::abs(hi));
  const float band = (127.0f / kStepsPerVoxel + 1.0f) * grid.VoxelSize();
  if (glm::length(nearest) > settings.radius + MaxHeight() + band) {
    value = kEmpty;
    return true;
  }
  // Samples outside the editable box are forced empty, so a chunk crossing its border cannot be
  // all solid, however deep it lies. The empty case needs no such test.
  const bool onBoundary = !(editable.Contains(box.min) && editable.Contains(box.max));
  if (!onBoundary && glm::length(farthest) < settings.radius + MinHeight() - band) {
    value = kSolid;
    return true;
  }
  return false;
}

ChunkSamples WorldGenerator::GenerateChunk(const glm::ivec3& chunk) const {
  Sample uniform = kEmpty;
  if (IsUniform(chunk, uniform)) return ChunkSamples(uniform);
  ChunkSamples samples(kEmpty);
  Sample* data = samples.MutableData();
  const glm::ivec3 origin = chunk * kChunkSize;
  const GridBox editable = grid.EditableSamples();
  const float voxel = grid.VoxelSize();
  const float band = (127.0f / kStepsPerVoxel + 1.0f) * voxel;
  // The same limits as in IsUniform(), now per sample: only the shell between inner and outer pays
  // for height evaluation.
  const float inner = settings.radius + MinHeight() - band;
  const float outer = settings.radius + MaxHeight() + band;
  const glm::vec3 base = grid.SamplePosition(origin);
  HeightLattice lattice(*this, grid, origin);
  for (int z = 0; z < kChunkSize; ++z) {
    for (int y = 0; y < kChunkSize; ++y) {
      Sample* out = data + ChunkSamples::Index(0, y, z);
      const float py = base.y + static_cast<float>(y) * voxel;
      const float pz = base.z + static_cast<float>(z) * voxel;
      const float yz = py * py + pz * pz;
      lattice.StartRow(y, z);
      for (int x = 0; x < kChunkSize; ++x) {
        const float px = base.x + static_cast<float>(x) * voxel;
        const float length = std::sqrt(px * px + yz);
        if (length > outer) {
          out[x] = kEmpty;
        } else if (length < inner) {
          out[x] = kSolid;
        } else {
          const float height = lattice.InRow(x);
          // Distance along the radius, in voxels and positive outside: length 6.25, radius 6,
          // height 0.2 and voxel 0.1 give 0.5.
          out[x] = QuantizeDistance((length - settings.radius - height) / voxel);
        }
      }
      const bool edgeRow = y + origin.y < editable.min.y || y + origin.y > editable.max.y ||
                           z + origin.z < editable.min.z || z + origin.z > editable.max.z;
      for (int x = 0; x < kChunkSize; ++x) {
        // Runs after the fill so that it overrides solid samples beyond the editable box.
        if (edgeRow || !editable.Contains(origin + glm::ivec3(x, y, z))) out[x] = kEmpty;
      }
    }
  }
  samples.Compact();
  return samples;
}

}  // namespace voxel
