#include "engine/render/MeshCluster.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

// Cells per axis: a chunk of the planet splits into runs of a quarter of its size each way,
// small against the chunk on screen and still a few dozen triangles each.
constexpr int kCells = 4;

int Morton(int x, int y, int z) {
  int code = 0;
  for (int bit = 0; bit < 2; ++bit) {
    code |= ((x >> bit) & 1) << (3 * bit) | ((y >> bit) & 1) << (3 * bit + 1) | ((z >> bit) & 1) << (3 * bit + 2);
  }
  return code;
}

struct Scratch {
  std::vector<std::uint8_t> cellOf;  // per triangle
  std::vector<std::uint32_t> sorted;
};

}  // namespace

void MeshCluster::Sort(const std::vector<glm::vec3>& positions, std::vector<std::uint32_t>& indices,
                       std::vector<MeshCluster>& clusters) {
  clusters.clear();
  const std::size_t triangles = indices.size() / 3;
  if (triangles == 0 || indices.size() % 3 != 0) return;
  for (const std::uint32_t index : indices) {
    if (index >= positions.size()) return;
  }
  glm::vec3 lo(positions[indices[0]]), hi(lo);
  for (const std::uint32_t index : indices) {
    lo = glm::min(lo, positions[index]);
    hi = glm::max(hi, positions[index]);
  }
  const glm::vec3 toCell = glm::vec3(static_cast<float>(kCells)) / glm::max(hi - lo, glm::vec3(1e-6f));
  static thread_local Scratch scratch;
  scratch.cellOf.resize(triangles);
  std::array<std::uint32_t, kCells * kCells * kCells + 1> start{};
  for (std::size_t t = 0; t < triangles; ++t) {
    const glm::vec3 centre =
        (positions[indices[3 * t]] + positions[indices[3 * t + 1]] + positions[indices[3 * t + 2]]) / 3.0f;
    const glm::ivec3 cell = glm::clamp(glm::ivec3((centre - lo) * toCell), glm::ivec3(0), glm::ivec3(kCells - 1));
    const int code = Morton(cell.x, cell.y, cell.z);
    scratch.cellOf[t] = static_cast<std::uint8_t>(code);
    ++start[code + 1];
  }
  for (std::size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
  // A counting sort keeps each cell's triangles in the order they came.
  scratch.sorted.resize(indices.size());
  std::array<std::uint32_t, kCells * kCells * kCells> next{};
  std::copy(start.begin(), start.end() - 1, next.begin());
  for (std::size_t t = 0; t < triangles; ++t) {
    const std::uint32_t at = 3 * next[scratch.cellOf[t]]++;
    std::copy_n(indices.begin() + static_cast<std::ptrdiff_t>(3 * t), 3, scratch.sorted.begin() + at);
  }
  // Copied back rather than swapped: the mesh keeps its own exactly sized storage.
  std::copy(scratch.sorted.begin(), scratch.sorted.end(), indices.begin());
  for (std::size_t c = 0; c + 1 < start.size(); ++c) {
    if (start[c] == start[c + 1]) continue;
    MeshCluster run{.firstIndex = 3 * start[c], .indexCount = 3 * (start[c + 1] - start[c])};
    run.boundsMin = run.boundsMax = positions[indices[run.firstIndex]];
    for (std::uint32_t i = run.firstIndex; i < run.firstIndex + run.indexCount; ++i) {
      run.boundsMin = glm::min(run.boundsMin, positions[indices[i]]);
      run.boundsMax = glm::max(run.boundsMax, positions[indices[i]]);
    }
    run.cone = NormalCone::Of(positions, indices, run.firstIndex, run.indexCount);
    clusters.push_back(run);
  }
  clusters.shrink_to_fit();
}

}  // namespace engine
