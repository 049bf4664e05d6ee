#include "engine/render/MeshCluster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// Cells per axis: a chunk of the planet splits into runs of an eighth of its size each way, so a
// part of the layer drawn again around a strike draws little beyond it, even of a chunk's fresh
// full-resolution mesh; the runs hold a few dozen triangles of that, fewer of a reduced one.
constexpr int kCells = 8;
constexpr int kCellCount = kCells * kCells * kCells;

constexpr std::array<std::uint16_t, kCellCount> MortonTable() {
  std::array<std::uint16_t, kCellCount> table{};
  for (int x = 0; x < kCells; ++x) {
    for (int y = 0; y < kCells; ++y) {
      for (int z = 0; z < kCells; ++z) {
        int code = 0;
        for (int bit = 0; bit < 3; ++bit) {
          code |= ((x >> bit) & 1) << (3 * bit) | ((y >> bit) & 1) << (3 * bit + 1) | ((z >> bit) & 1) << (3 * bit + 2);
        }
        table[(x * kCells + y) * kCells + z] = static_cast<std::uint16_t>(code);
      }
    }
  }
  return table;
}
constexpr std::array<std::uint16_t, kCellCount> kMorton = MortonTable();

struct Scratch {
  std::vector<std::uint16_t> cellOf;  // per triangle
  std::vector<std::uint32_t> sorted;
};

}  // namespace

// One pass over the triangles finds each one's cell, a second moves them into place; then each
// run is boxed and its cone measured over its own triangles, with what is summed kept in
// registers. Cones are the ones NormalCone::Of gives.
void MeshCluster::Sort(const std::vector<glm::vec3>& positions, std::vector<std::uint32_t>& indices,
                       std::vector<MeshCluster>& clusters) {
  clusters.clear();
  const std::size_t triangles = indices.size() / 3;
  if (triangles == 0 || indices.size() % 3 != 0) return;
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (const glm::vec3& p : positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // A triangle's cell is that of its centre: the sum of its corners, scaled.
  const glm::vec3 toCell = glm::vec3(static_cast<float>(kCells)) / (3.0f * glm::max(hi - lo, glm::vec3(1e-6f)));
  const glm::vec3 origin = 3.0f * lo;
  static thread_local Scratch scratch;
  scratch.cellOf.resize(triangles);
  std::array<std::uint32_t, kCellCount + 1> start{};
  const std::size_t count = positions.size();
  for (std::size_t t = 0; t < triangles; ++t) {
    const std::uint32_t a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
    if (a >= count || b >= count || c >= count) return;
    const glm::vec3 sum = positions[a] + positions[b] + positions[c];
    const glm::ivec3 cell = glm::clamp(glm::ivec3((sum - origin) * toCell), glm::ivec3(0), glm::ivec3(kCells - 1));
    const std::uint16_t code = kMorton[(cell.x * kCells + cell.y) * kCells + cell.z];
    scratch.cellOf[t] = code;
    ++start[code + 1];
  }
  for (std::size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
  // A counting sort keeps each cell's triangles in the order they came.
  scratch.sorted.resize(indices.size());
  std::array<std::uint32_t, kCellCount> next{};
  std::copy(start.begin(), start.end() - 1, next.begin());
  for (std::size_t t = 0; t < triangles; ++t) {
    std::copy_n(indices.begin() + static_cast<std::ptrdiff_t>(3 * t), 3,
                scratch.sorted.begin() + 3 * next[scratch.cellOf[t]]++);
  }
  // Copied back rather than swapped: the mesh keeps its own exactly sized storage.
  std::copy(scratch.sorted.begin(), scratch.sorted.end(), indices.begin());
  std::size_t runs = 0;
  for (int c = 0; c < kCellCount; ++c) runs += start[c] != start[c + 1] ? 1 : 0;
  clusters.reserve(runs);
  auto face = [&](std::uint32_t i) {
    const glm::vec3& a = positions[indices[i]];
    return glm::cross(positions[indices[i + 1]] - a, positions[indices[i + 2]] - a);
  };
  for (int c = 0; c < kCellCount; ++c) {
    if (start[c] == start[c + 1]) continue;
    MeshCluster run{.firstIndex = 3 * start[c], .indexCount = 3 * (start[c + 1] - start[c])};
    const std::uint32_t end = run.firstIndex + run.indexCount;
    glm::vec3 boxMin(std::numeric_limits<float>::max()), boxMax(std::numeric_limits<float>::lowest()), faces(0.0f);
    for (std::uint32_t i = run.firstIndex; i < end; i += 3) {
      for (std::uint32_t k = i; k < i + 3; ++k) {
        boxMin = glm::min(boxMin, positions[indices[k]]);
        boxMax = glm::max(boxMax, positions[indices[k]]);
      }
      faces += face(i);
    }
    run.boundsMin = boxMin;
    run.boundsMax = boxMax;
    const float length = glm::length(faces);
    if (length > 1e-12f) {
      const glm::vec3 axis = faces / length;
      float minCos2 = 1.0f;
      bool spread = false;
      for (std::uint32_t i = run.firstIndex; i < end && !spread; i += 3) {
        const glm::vec3 f = face(i);
        const float area2 = glm::dot(f, f);
        if (!(area2 > 0.0f)) continue;
        const float along = glm::dot(f, axis);
        spread = along <= 0.0f;
        minCos2 = std::min(minCos2, along * along / area2);
      }
      // Rounding may tilt a face a hair beyond what was measured.
      const float minCos = std::sqrt(minCos2) - 1e-4f;
      if (!spread && minCos > 0.0f) {
        run.cone.axis = axis;
        run.cone.sinSpread = std::sqrt(std::max(0.0f, 1.0f - minCos * minCos));
        run.cone.usable = true;
      }
    }
    clusters.push_back(run);
  }
}

}  // namespace engine
