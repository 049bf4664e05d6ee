#include "voxel/ChunkReducer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

// The browser build has no meshoptimizer (no Emscripten port of it here): it draws the full meshes.
#if __has_include(<meshoptimizer.h>)
#include <meshoptimizer.h>
#define CRATER_HAS_SIMPLIFIER 1
#else
#define CRATER_HAS_SIMPLIFIER 0
#endif

namespace voxel {
#if CRATER_HAS_SIMPLIFIER
namespace {

constexpr std::uint32_t kUnused = std::numeric_limits<std::uint32_t>::max();

// Per-thread scratch, reused by every chunk a thread reduces.
struct Scratch {
  std::vector<std::uint32_t> indices;
  std::vector<std::uint32_t> newIndexOf;
};

}  // namespace
#endif

void ChunkReducer::Build(const ChunkMesh& full, float maxError, ChunkMesh& out) {
  out.positions.clear();
  out.normals.clear();
  out.indices.clear();
  if (full.Empty()) return;
#if CRATER_HAS_SIMPLIFIER
  const std::size_t vertexCount = full.positions.size();
  // The simplifier's error is relative to the mesh's extent.
  const float scale = meshopt_simplifyScale(&full.positions[0].x, vertexCount, sizeof(glm::vec3));
#else
  const float scale = 0.0f;
#endif
  if (!(maxError > 0.0f && std::isfinite(maxError) && scale > 0.0f)) {
    out.positions = full.positions;
    out.normals = full.normals;
    out.indices = full.indices;
    return;
  }
#if CRATER_HAS_SIMPLIFIER
  static thread_local Scratch scratch;
  scratch.indices.resize(full.indices.size());
  const std::size_t kept =
      meshopt_simplify(scratch.indices.data(), full.indices.data(), full.indices.size(), &full.positions[0].x,
                       vertexCount, sizeof(glm::vec3), 0, maxError / scale, meshopt_SimplifyLockBorder, nullptr);
  // Only the vertices the kept triangles use, in the order they first appear.
  const bool hasNormals = full.normals.size() == vertexCount;
  scratch.newIndexOf.assign(vertexCount, kUnused);
  out.indices.reserve(kept);
  out.positions.reserve(std::min(vertexCount, kept));
  if (hasNormals) out.normals.reserve(std::min(vertexCount, kept));
  for (std::size_t i = 0; i < kept; ++i) {
    const std::uint32_t old = scratch.indices[i];
    std::uint32_t& now = scratch.newIndexOf[old];
    if (now == kUnused) {
      now = static_cast<std::uint32_t>(out.positions.size());
      out.positions.push_back(full.positions[old]);
      if (hasNormals) out.normals.push_back(full.normals[old]);
    }
    out.indices.push_back(now);
  }
#endif
}

}  // namespace voxel
