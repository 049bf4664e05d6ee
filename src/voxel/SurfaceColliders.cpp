#include "voxel/SurfaceColliders.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <limits>

namespace voxel {
namespace {

constexpr int kStackSize = 64;

bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

glm::vec3 SafeInverse(const glm::vec3& d) {
  glm::vec3 inv;
  for (int i = 0; i < 3; ++i) {
    const float c = std::abs(d[i]) < 1e-30f ? std::copysign(1e-30f, d[i]) : d[i];
    inv[i] = 1.0f / c;
  }
  return inv;
}

float EnterBox(const glm::vec3& min, const glm::vec3& max, const glm::vec3& origin,
               const glm::vec3& inverse, float limit) {
  const glm::vec3 t0 = (min - origin) * inverse, t1 = (max - origin) * inverse;
  const glm::vec3 near = glm::min(t0, t1), far = glm::max(t0, t1);
  const float enter = std::max(std::max(near.x, near.y), std::max(near.z, 0.0f));
  const float exit = std::min(std::min(far.x, far.y), std::min(far.z, limit));
  return enter <= exit ? enter : std::numeric_limits<float>::infinity();
}

}  // namespace

SurfaceColliders::SurfaceColliders(int chunkCount) : colliders(chunkCount) {}

void SurfaceColliders::Set(int chunk, std::shared_ptr<const engine::TriangleBvh> collider) {
  colliders[chunk] = collider && !collider->Empty() ? std::move(collider) : nullptr;
}

void SurfaceColliders::Rebuild() {
  nodes.clear();
  std::vector<int> live;
  for (int i = 0; i < static_cast<int>(colliders.size()); ++i) {
    if (colliders[i]) live.push_back(i);
  }
  if (live.empty()) return;
  nodes.reserve(2 * live.size());
  BuildRange(live, 0, static_cast<int>(live.size()));
}

void SurfaceColliders::BuildRange(std::vector<int>& chunks, int begin, int end) {
  const int index = static_cast<int>(nodes.size());
  nodes.push_back({});
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  glm::vec3 centreLo = lo, centreHi = hi;
  for (int i = begin; i < end; ++i) {
    const engine::TriangleBvh& c = *colliders[chunks[i]];
    lo = glm::min(lo, c.BoundsMin());
    hi = glm::max(hi, c.BoundsMax());
    const glm::vec3 centre = 0.5f * (c.BoundsMin() + c.BoundsMax());
    centreLo = glm::min(centreLo, centre);
    centreHi = glm::max(centreHi, centre);
  }
  if (end - begin == 1) {
    nodes[index] = {lo, -1 - chunks[begin], hi, 0};
    return;
  }
  const glm::vec3 extent = centreHi - centreLo;
  const int axis =
      extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
  const int mid = begin + (end - begin) / 2;
  std::nth_element(
      chunks.begin() + begin, chunks.begin() + mid, chunks.begin() + end, [&](int a, int b) {
        const float ca = colliders[a]->BoundsMin()[axis] + colliders[a]->BoundsMax()[axis];
        const float cb = colliders[b]->BoundsMin()[axis] + colliders[b]->BoundsMax()[axis];
        return ca < cb || (ca == cb && a < b);
      });
  BuildRange(chunks, begin, mid);
  const int right = static_cast<int>(nodes.size());
  BuildRange(chunks, mid, end);
  nodes[index] = {lo, right, hi, 0};
}

bool SurfaceColliders::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                               float maxDistance, SurfaceHit& hit) const {
  if (nodes.empty() || !Finite(origin) || !Finite(direction) || !(maxDistance >= 0.0f))
    return false;
  if (direction == glm::vec3(0.0f)) return false;
  const glm::vec3 inverse = SafeInverse(direction);
  float best = std::min(maxDistance, std::numeric_limits<float>::max());
  engine::TriangleRayHit bestHit;
  int bestChunk = -1;
  struct Pending {
    std::int32_t node;
    float enter;
  };
  std::array<Pending, kStackSize> stack;
  int top = 0;
  if (EnterBox(nodes[0].min, nodes[0].max, origin, inverse, best) > best) return false;
  std::int32_t current = 0;
  while (true) {
    const Node& node = nodes[current];
    if (node.right < 0) {
      const int chunk = -1 - node.right;
      engine::TriangleRayHit h;
      if (colliders[chunk]->Raycast(origin, direction, best, h)) {
        best = h.distance;
        bestHit = h;
        bestChunk = chunk;
      }
    } else {
      const std::int32_t left = current + 1, right = node.right;
      const float tl = EnterBox(nodes[left].min, nodes[left].max, origin, inverse, best);
      const float tr = EnterBox(nodes[right].min, nodes[right].max, origin, inverse, best);
      const bool hitLeft = tl <= best, hitRight = tr <= best;
      if (hitLeft && hitRight) {
        const bool leftFirst = tl <= tr;
        stack[top++] = leftFirst ? Pending{right, tr} : Pending{left, tl};
        current = leftFirst ? left : right;
        continue;
      }
      if (hitLeft || hitRight) {
        current = hitLeft ? left : right;
        continue;
      }
    }
    // Skip pending nodes that lie wholly beyond a hit found since they were pushed.
    while (top > 0 && stack[top - 1].enter > best) --top;
    if (top == 0) break;
    current = stack[--top].node;
  }
  if (bestChunk < 0) return false;
  hit.distance = best;
  hit.point = origin + best * direction;
  hit.normal = bestHit.normal;
  hit.chunk = bestChunk;
  hit.triangle = bestHit.triangle;
  return true;
}

bool SurfaceColliders::OverlapSphere(const glm::vec3& centre, float radius) const {
  if (nodes.empty() || !Finite(centre) || !std::isfinite(radius) || !(radius >= 0.0f)) return false;
  std::array<std::int32_t, kStackSize> stack;
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const std::int32_t index = stack[--top];
    const Node& node = nodes[index];
    const glm::vec3 gap = glm::clamp(centre, node.min, node.max) - centre;
    if (glm::dot(gap, gap) > radius * radius) continue;
    if (node.right < 0) {
      if (colliders[-1 - node.right]->OverlapSphere(centre, radius)) return true;
      continue;
    }
    stack[top++] = node.right;
    stack[top++] = index + 1;
  }
  return false;
}

}  // namespace voxel
