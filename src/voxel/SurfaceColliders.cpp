/*
 * Answers ray and sphere queries against per-chunk triangle trees by way of a small tree of boxes
 * over the chunks that have a collider. The constructor fixes a Morton order of the grid's chunks
 * once; Set swaps single colliders, and Rebuild walks that order to group the non-null ones into
 * nodes and choose the root. Both queries start at root and follow child references, in which the
 * leaf flag tells a chunk from a node index. Set leaves nodes, root and empty as they were, so
 * Rebuild must run before the next query.
 */
#include "voxel/SurfaceColliders.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <limits>
#include <numeric>

#include "engine/core/Prefetch.h"
#include "engine/physics/SlabRay.h"

namespace voxel {
namespace {

bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Puts two zero bits between neighbouring bits, so 0b101 becomes 0b1000001 and three spread
// coordinates interleave without colliding. Bits above the low ten are dropped, so distinct codes
// need chunk coordinates in 0..1023.
std::uint32_t Spread(std::uint32_t v) {
  std::uint32_t out = 0;
  for (int bit = 0; bit < 10; ++bit) out |= ((v >> bit) & 1u) << (3 * bit);
  return out;
}

}  // namespace

SurfaceColliders::SurfaceColliders(const VoxelGrid& grid) : colliders(grid.ChunkCount()) {
  mortonOrder.resize(grid.ChunkCount());
  std::iota(mortonOrder.begin(), mortonOrder.end(), 0u);
  // x takes the lowest bit of each triple, then y, then z: cell (1, 0, 1) gets code 5 and cell (2,
  // 0, 0) gets 8.
  const auto code = [&grid](std::uint32_t chunk) {
    const glm::ivec3 c = grid.ChunkCoord(static_cast<int>(chunk));
    return Spread(c.x) | (Spread(c.y) << 1) | (Spread(c.z) << 2);
  };
  std::sort(mortonOrder.begin(), mortonOrder.end(),
            [&](std::uint32_t a, std::uint32_t b) { return code(a) < code(b); });
  for (std::uint32_t chunk : mortonOrder) mortonCode.push_back(code(chunk));
}

void SurfaceColliders::Set(int chunk, std::shared_ptr<const engine::TriangleBvh> collider) {
  // An empty tree is stored as null too, so Rebuild can tell a live chunk by its pointer alone.
  colliders[chunk] = collider && !collider->Empty() ? std::move(collider) : nullptr;
}

// Groups the live chunks up to eight at a time by Morton prefix (the octants of a cell), level by
// level.
void SurfaceColliders::Rebuild() {
  nodes.clear();
  level.clear();
  levelCode.clear();
  levelMin.clear();
  levelMax.clear();
  // Taking the chunks in Morton order leaves levelCode ascending, so entries with equal prefixes
  // are adjacent and one forward scan finds each group.
  for (std::size_t i = 0; i < mortonOrder.size(); ++i) {
    const engine::TriangleBvh* c = colliders[mortonOrder[i]].get();
    if (!c) continue;
    level.push_back(kLeafFlag | mortonOrder[i]);
    levelCode.push_back(mortonCode[i]);
    levelMin.push_back(c->BoundsMin());
    levelMax.push_back(c->BoundsMax());
  }
  empty = level.empty();
  if (empty) return;
  std::size_t size = level.size();
  // Each pass drops three more bits. Codes 5, 7 and 9 have prefixes 0, 0 and 1 at shift 3, so the
  // first two share a node, which joins 9 at shift 6. Shifting a 32-bit value by 32 is undefined,
  // hence the explicit 0 there.
  for (int shift = 3; size > 1; shift = std::min(shift + 3, 32)) {
    const auto prefix = [&](std::size_t i) { return shift >= 32 ? 0u : levelCode[i] >> shift; };
    std::size_t next = 0;
    for (std::size_t first = 0; first < size; ++next) {
      std::size_t last = first + 1;
      while (last < size && last - first < kWidth && prefix(last) == prefix(first)) ++last;
      // A group of one gets no node and moves up as it is, so the tree has no single-child links.
      if (last - first > 1) {
        Node node{};
        node.count = static_cast<std::uint32_t>(last - first);
        glm::vec3 min = levelMin[first], max = levelMax[first];
        for (std::size_t i = first; i < last; ++i) {
          const std::size_t k = i - first;
          node.child[k] = level[i];
          node.minX[k] = levelMin[i].x;
          node.minY[k] = levelMin[i].y;
          node.minZ[k] = levelMin[i].z;
          node.maxX[k] = levelMax[i].x;
          node.maxY[k] = levelMax[i].y;
          node.maxZ[k] = levelMax[i].z;
          min = glm::min(min, levelMin[i]);
          max = glm::max(max, levelMax[i]);
        }
        nodes.push_back(node);
        level[first] = static_cast<std::uint32_t>(nodes.size() - 1);
        levelMin[first] = min;
        levelMax[first] = max;
      }
      // next never passes first, so packing in place overwrites only entries already read. The
      // group keeps its first member's code, whose bits from shift upwards all members share.
      level[next] = level[first];
      levelMin[next] = levelMin[first];
      levelMax[next] = levelMax[first];
      levelCode[next] = levelCode[first];
      first = last;
    }
    size = next;
  }
  // With a single live chunk this is a flagged leaf and nodes is empty; the queries accept a leaf
  // as root.
  root = level[0];
}

bool SurfaceColliders::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                               float maxDistance, SurfaceHit& hit) const {
  // Written as a negated comparison so that a NaN distance is refused along with negative ones.
  if (empty || !Finite(origin) || !Finite(direction) || !(maxDistance >= 0.0f)) return false;
  if (direction == glm::vec3(0.0f)) return false;
  glm::vec3 inverse;
  for (int a = 0; a < 3; ++a) {
    // Keeps the reciprocal finite for a ray parallel to an axis, with its sign preserved, so the
    // slab arithmetic does not multiply zero by infinity.
    const float d =
        std::abs(direction[a]) < 1e-30f ? std::copysign(1e-30f, direction[a]) : direction[a];
    inverse[a] = 1.0f / d;
  }
  float best = std::min(maxDistance, std::numeric_limits<float>::max());
  engine::TriangleRayHit bestHit;
  int bestChunk = -1;
  const auto testChunk = [&](std::uint32_t chunk) {
    engine::TriangleRayHit h;
    if (colliders[chunk]->Raycast(origin, direction, best, h)) {
      best = h.distance;
      bestHit = h;
      bestChunk = static_cast<int>(chunk);
    }
  };
  struct Pending {
    std::uint32_t child;
    float enter;
  };
  const engine::SlabRay ray(origin, inverse);
  std::array<Pending, kStackSize> stack;
  int top = 0;
  std::uint32_t current = root;
  while (true) {
    if (current & kLeafFlag) {
      testChunk(current & ~kLeafFlag);
    } else {
      const Node& node = nodes[current];
      std::array<float, kWidth> enter;
      // Unused slots are zeroed boxes, so their bits are masked off: a count of 3 keeps 0b111.
      int hits = ray.Enter(node, best, enter) & ((1 << node.count) - 1);
      if (hits) {
        // Into the nearest box first; the others wait on the stack, the nearer on top, so a
        // hit found early lets the farther chunks be skipped.
        std::array<Pending, kWidth> entered;
        int n = 0;
        while (hits) {
          const int i = std::countr_zero(static_cast<unsigned>(hits));
          hits &= hits - 1;
          const Pending p{node.child[i], enter[i]};
          // Insertion keeps the entries sorted from far to near: distances 4, 9, 2 end as 9, 4, 2,
          // so 9 and 4 are pushed and 2 is entered next.
          int k = n++;
          for (; k > 0 && entered[k - 1].enter < p.enter; --k) entered[k] = entered[k - 1];
          entered[k] = p;
        }
        // Chunk trees rarely stay in cache: start loading every chunk entered, so that the misses
        // of the ones tested later overlap the nearest one's.
        for (int k = 0; k < n; ++k) {
          const std::uint32_t child = entered[k].child;
          if (child & kLeafFlag) engine::Prefetch(colliders[child & ~kLeafFlag].get());
        }
        for (int k = 0; k < n - 1; ++k) stack[top++] = entered[k];
        current = entered[n - 1].child;
        continue;
      }
    }
    while (top > 0 && stack[top - 1].enter > best) --top;
    if (top == 0) break;
    current = stack[--top].child;
  }
  // hit is written only past this point, so a miss leaves the caller's value untouched.
  if (bestChunk < 0) return false;
  hit.distance = best;
  hit.point = origin + best * direction;
  hit.normal = bestHit.normal;
  hit.chunk = bestChunk;
  hit.triangle = bestHit.triangle;
  return true;
}

bool SurfaceColliders::OverlapSphere(const glm::vec3& centre, float radius) const {
  if (empty || !Finite(centre) || !std::isfinite(radius) || !(radius >= 0.0f)) return false;
  std::array<std::uint32_t, kWidth * kStackSize> stack;
  int top = 0;
  stack[top++] = root;
  while (top > 0) {
    const std::uint32_t current = stack[--top];
    if (current & kLeafFlag) {
      if (colliders[current & ~kLeafFlag]->OverlapSphere(centre, radius)) return true;
      continue;
    }
    const Node& node = nodes[current];
    for (std::uint32_t i = 0; i < node.count; ++i) {
      const glm::vec3 lo(node.minX[i], node.minY[i], node.minZ[i]);
      const glm::vec3 hi(node.maxX[i], node.maxY[i], node.maxZ[i]);
      // The clamp gives the box point nearest the centre, and the gap is zero inside the box. On
      // one axis, a centre at 5 and a box from 7 to 9 leave a gap of 2, which a radius of 2 just
      // reaches.
      const glm::vec3 gap = glm::clamp(centre, lo, hi) - centre;
      if (glm::dot(gap, gap) <= radius * radius) stack[top++] = node.child[i];
    }
  }
  return false;
}

}  // namespace voxel
