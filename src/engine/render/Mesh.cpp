/*
 * Keeps what is derived from a mesh's arrays in step with them by means of `version`. The arrays
 * are edited directly, so MarkChanged has to follow an edit: it raises the version and measures
 * the bounds at once, while the normal cone waits until it is asked for. Validate checks that the
 * arrays agree with each other.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

std::uint64_t Mesh::NextId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

void Mesh::MarkChanged() {
  // Raised first because RecalculateBounds records the version it measured; in the other order the
  // bounds would at once count as stale.
  ++version;
  RecalculateBounds();
}

void Mesh::Clear() {
  positions.clear();
  normals.clear();
  uvs.clear();
  colors.clear();
  interior.clear();
  indices.clear();
  clusters.clear();
  MarkChanged();
}

// Leaves `version` alone, so call it before MarkChanged for the new normals to be noticed.
void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), glm::vec3(0.0f));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // Left unnormalised: its length is twice the triangle's area, so larger triangles weigh more
    // in the sum.
    const glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (glm::vec3& n : normals) {
    const float len = glm::length(n);
    // A vertex with no triangles, or whose faces cancel out, gets the up vector instead of a
    // division by zero.
    n = len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
  }
}

void Mesh::RecalculateBounds() {
  boundsVersion = version;
  if (positions.empty()) {
    boundsCenter = glm::vec3(0.0f);
    boundsRadius = 0.0f;
    boundsExtents = glm::vec3(0.0f);
    return;
  }
  glm::vec3 lo = positions.front(), hi = positions.front();
  for (const glm::vec3& p : positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  boundsCenter = (lo + hi) * 0.5f;
  boundsExtents = (hi - lo) * 0.5f;
  // Measured to the farthest vertex rather than the box's corner: for the six points one unit out
  // along the axes it gives 1, not 1.73.
  float radius2 = 0.0f;
  for (const glm::vec3& p : positions) {
    const glm::vec3 d = p - boundsCenter;
    radius2 = std::max(radius2, glm::dot(d, d));
  }
  boundsRadius = std::sqrt(radius2);
}

const NormalCone& Mesh::FaceNormalCone() {
  // `coneVersion` starts at 0 and `version` at 1, so the first call measures.
  if (coneVersion == version) return cone;
  coneVersion = version;
  cone = NormalCone::Of(positions, indices, 0, indices.size());
  return cone;
}

std::string Mesh::Validate() const {
  const size_t n = positions.size();
  if (!normals.empty() && normals.size() != n) return "normals do not match the positions";
  if (!uvs.empty() && uvs.size() != n) return "uvs do not match the positions";
  if (!colors.empty() && colors.size() != n) return "colours do not match the positions";
  if (!interior.empty() && (interior.size() != n || normals.empty())) {
    return "interior marks do not match the positions and normals";
  }
  if (indices.size() % 3 != 0) return "index count is not a multiple of 3";
  for (std::uint32_t index : indices) {
    if (index >= n) return "index " + std::to_string(index) + " is out of range";
  }
  if (!clusters.empty() && !ClustersFit()) return "clusters do not cover the indices";
  return {};
}

bool Mesh::ClustersFit() const {
  std::size_t next = 0;
  for (const MeshCluster& cluster : clusters) {
    // Each run must start where the last ended: runs of 6 and 9 indices start at 0 and 6 and need
    // 15 indices in all. Gaps, overlaps and empty runs fail.
    if (cluster.firstIndex != next || cluster.indexCount % 3 != 0 || cluster.indexCount == 0) return false;
    next += cluster.indexCount;
  }
  return next == indices.size();
}

}  // namespace engine
