#include "voxel/ChunkReducer.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

// The browser build compiles meshoptimizer's simplifier from Debian's source package
// (scripts/fetch-web-sources); where that could not be fetched it draws the full meshes.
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
  std::vector<std::uint32_t> sourceOf;  // per kept vertex, in order of first use: its full-mesh vertex
  std::vector<std::uint32_t> surface;  // triangles of intact surface only
  std::vector<std::uint32_t> cut;      // triangles of cut rock only
  std::vector<std::uint32_t> seam;     // triangles with corners of both
  std::vector<std::uint32_t> part;
};

// Appends the reduction of one group of triangles to `out`; the group's open edges stay put.
void SimplifyInto(const std::vector<std::uint32_t>& group, const ChunkMesh& full, float relativeError,
                  std::vector<std::uint32_t>& part, std::vector<std::uint32_t>& out) {
  if (group.empty()) return;
  part.resize(group.size());
  const std::size_t kept = meshopt_simplify(part.data(), group.data(), group.size(), &full.positions[0].x,
                                            full.positions.size(), sizeof(glm::vec3), 0, relativeError,
                                            meshopt_SimplifyLockBorder, nullptr);
  out.insert(out.end(), part.begin(), part.begin() + static_cast<std::ptrdiff_t>(kept));
}

// Where holes have been cut, the intact surface and the cut rock are reduced apart and the
// triangles between them are kept as they are, so the seam between the two looks does not move
// (the simplifier knows positions only). Otherwise the whole mesh is reduced in one piece.
void SimplifyAll(const ChunkMesh& full, float relativeError, Scratch& scratch) {
  scratch.indices.clear();
  if (full.interior.size() != full.positions.size()) {
    SimplifyInto(full.indices, full, relativeError, scratch.part, scratch.indices);
    return;
  }
  scratch.surface.clear();
  scratch.cut.clear();
  scratch.seam.clear();
  for (std::size_t t = 0; t + 2 < full.indices.size(); t += 3) {
    const int marks = full.interior[full.indices[t]] + full.interior[full.indices[t + 1]] + full.interior[full.indices[t + 2]];
    std::vector<std::uint32_t>& group = marks == 0 ? scratch.surface : (marks == 3 ? scratch.cut : scratch.seam);
    group.insert(group.end(), full.indices.begin() + static_cast<std::ptrdiff_t>(t),
                 full.indices.begin() + static_cast<std::ptrdiff_t>(t + 3));
  }
  SimplifyInto(scratch.surface, full, relativeError, scratch.part, scratch.indices);
  SimplifyInto(scratch.cut, full, relativeError, scratch.part, scratch.indices);
  scratch.indices.insert(scratch.indices.end(), scratch.seam.begin(), scratch.seam.end());
}

}  // namespace
#endif

void ChunkReducer::Build(const ChunkMesh& full, float maxError, ChunkMesh& out) {
  out.positions.clear();
  out.normals.clear();
  out.interior.clear();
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
    out.interior = full.interior;
    out.indices = full.indices;
    out.clusters = full.clusters;
    return;
  }
#if CRATER_HAS_SIMPLIFIER
  static thread_local Scratch scratch;
  SimplifyAll(full, maxError / scale, scratch);
  const std::size_t kept = scratch.indices.size();
  // Only the vertices the kept triangles use, in the order they first appear.
  const bool hasNormals = full.normals.size() == vertexCount;
  const bool hasInterior = full.interior.size() == vertexCount;
  scratch.newIndexOf.assign(vertexCount, kUnused);
  scratch.sourceOf.clear();
  out.indices.reserve(kept);
  for (std::size_t i = 0; i < kept; ++i) {
    const std::uint32_t old = scratch.indices[i];
    std::uint32_t& now = scratch.newIndexOf[old];
    if (now == kUnused) {
      now = static_cast<std::uint32_t>(scratch.sourceOf.size());
      scratch.sourceOf.push_back(old);
    }
    out.indices.push_back(now);
  }
  // The render mesh lives as long as its surface: its arrays get exactly the room they fill.
  const std::size_t keptVertices = scratch.sourceOf.size();
  out.positions.reserve(keptVertices);
  if (hasNormals) out.normals.reserve(keptVertices);
  if (hasInterior) out.interior.reserve(keptVertices);
  for (const std::uint32_t old : scratch.sourceOf) {
    out.positions.push_back(full.positions[old]);
    if (hasNormals) out.normals.push_back(full.normals[old]);
    if (hasInterior) out.interior.push_back(full.interior[old]);
  }
  engine::MeshCluster::Sort(out.positions, out.indices, out.clusters);
#endif
}

}  // namespace voxel
