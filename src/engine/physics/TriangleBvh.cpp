#include "engine/physics/TriangleBvh.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <limits>
#include <utility>

namespace engine {
namespace {

// Morton codes get more bits per axis as meshes grow, so a code holds a few triangles at most;
// sorting them takes one byte-wide counting pass per byte of code.
constexpr int kRadixBits = 8;
constexpr int kMaxAxisBits = 10;

int AxisBitsFor(std::size_t triangles) {
  if (triangles < (1u << 12)) return 5;
  if (triangles < (1u << 18)) return 8;
  return kMaxAxisBits;
}

// Bits of an axis coordinate spread to every third position.
constexpr std::array<std::uint32_t, 1 << kMaxAxisBits> MakeSpread() {
  std::array<std::uint32_t, 1 << kMaxAxisBits> table{};
  for (std::uint32_t v = 0; v < table.size(); ++v) {
    std::uint32_t spread = 0;
    for (int bit = 0; bit < kMaxAxisBits; ++bit) spread |= ((v >> bit) & 1u) << (3 * bit);
    table[v] = spread;
  }
  return table;
}
constexpr std::array<std::uint32_t, 1 << kMaxAxisBits> kSpread = MakeSpread();

// Stable sort of (code << 32 | payload) keys by code; histograms come from one reading pass.
void RadixSort(std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>& scratch,
               int codeBits) {
  constexpr int kBuckets = 1 << kRadixBits;
  constexpr int kMaxPasses = 4;
  const int passes = (codeBits + kRadixBits - 1) / kRadixBits;
  scratch.resize(keys.size());
  std::array<std::array<std::uint32_t, kBuckets>, kMaxPasses> counts{};
  for (std::uint64_t k : keys) {
    for (int pass = 0; pass < passes; ++pass) {
      ++counts[pass][(k >> (32 + pass * kRadixBits)) & (kBuckets - 1)];
    }
  }
  for (int pass = 0; pass < passes; ++pass) {
    std::uint32_t sum = 0;
    for (std::uint32_t& c : counts[pass]) sum += std::exchange(c, sum);
    const int shift = 32 + pass * kRadixBits;
    for (std::uint64_t k : keys) scratch[counts[pass][(k >> shift) & (kBuckets - 1)]++] = k;
    keys.swap(scratch);
  }
}

// Temporaries of a build, kept per thread so rebuilding colliders does not allocate them anew.
struct BuildScratch {
  std::vector<std::uint64_t> keys;  // (Morton code << 32 | triangle)
  std::vector<std::uint64_t> sorted;
};

// Last index of [begin, end) whose code still shares more than the range's common prefix with
// the first code, plus one: where the range splits on its highest differing bit.
std::uint32_t SplitPoint(const std::uint64_t* keys, std::uint32_t begin, std::uint32_t end) {
  const auto code = [keys](std::uint32_t i) { return static_cast<std::uint32_t>(keys[i] >> 32); };
  const std::uint32_t first = code(begin), last = code(end - 1);
  if (first == last) return begin + (end - begin) / 2;
  const int prefix = std::countl_zero(first ^ last);
  std::uint32_t lo = begin, hi = end - 1;
  while (hi - lo > 1) {
    const std::uint32_t mid = lo + (hi - lo) / 2;
    if (std::countl_zero(first ^ code(mid)) > prefix) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return hi;
}

// A direction component of zero would make 0 * inf in the slab test.
glm::vec3 SafeInverse(const glm::vec3& d) {
  glm::vec3 inv;
  for (int i = 0; i < 3; ++i) {
    const float c = std::abs(d[i]) < 1e-30f ? std::copysign(1e-30f, d[i]) : d[i];
    inv[i] = 1.0f / c;
  }
  return inv;
}

bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Entry distance of the ray into the box, or infinity when it misses within [0, limit].
float EnterBox(const glm::vec3& min, const glm::vec3& max, const glm::vec3& origin,
               const glm::vec3& inverse, float limit) {
  const glm::vec3 t0 = (min - origin) * inverse, t1 = (max - origin) * inverse;
  const glm::vec3 near = glm::min(t0, t1), far = glm::max(t0, t1);
  const float enter = std::max(std::max(near.x, near.y), std::max(near.z, 0.0f));
  const float exit = std::min(std::min(far.x, far.y), std::min(far.z, limit));
  return enter <= exit ? enter : std::numeric_limits<float>::infinity();
}

glm::vec3 ClosestPointOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b,
                                 const glm::vec3& c) {
  const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
  const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0.0f && d2 <= 0.0f) return a;
  const glm::vec3 bp = p - b;
  const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0.0f && d4 <= d3) return b;
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
  const glm::vec3 cp = p - c;
  const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0.0f && d5 <= d6) return c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) {
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  }
  const float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

}  // namespace

void TriangleBvh::Build(std::span<const glm::vec3> positions,
                        std::span<const std::uint32_t> indices) {
  nodes.clear();
  triangles.clear();
  ids.clear();
  static thread_local BuildScratch scratch;
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const glm::vec3& p : positions) {
    if (!Finite(p)) continue;
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  const std::size_t count = indices.size() / 3;
  const int axisBits = AxisBitsFor(count);
  const auto axisMax = static_cast<float>((1 << axisBits) - 1);
  const glm::vec3 extent = hi - lo;
  const glm::vec3 scale(extent.x > 0 ? axisMax / (3.0f * extent.x) : 0.0f,
                        extent.y > 0 ? axisMax / (3.0f * extent.y) : 0.0f,
                        extent.z > 0 ? axisMax / (3.0f * extent.z) : 0.0f);
  std::vector<std::uint64_t>& keys = scratch.keys;
  keys.resize(count);
  std::size_t valid = 0;
  const std::size_t vertexCount = positions.size();
  for (std::size_t t = 0; t < count; ++t) {
    const std::uint32_t a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
    if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
    const glm::vec3 sum = positions[a] + positions[b] + positions[c];
    if (!Finite(sum)) continue;
    const glm::vec3 q = glm::clamp((sum - 3.0f * lo) * scale, 0.0f, axisMax);
    const std::uint32_t code = kSpread[static_cast<std::uint32_t>(q.x)] |
                               (kSpread[static_cast<std::uint32_t>(q.y)] << 1) |
                               (kSpread[static_cast<std::uint32_t>(q.z)] << 2);
    keys[valid++] = (std::uint64_t{code} << 32) | t;
  }
  keys.resize(valid);
  if (valid == 0) return;
  RadixSort(keys, scratch.sorted, 3 * axisBits);
  triangles.reserve(valid);
  ids.reserve(valid);
  for (std::size_t i = 0; i < valid; ++i) {
    const auto tri = static_cast<std::uint32_t>(keys[i]);
    triangles.push_back({positions[indices[3 * tri]], positions[indices[3 * tri + 1]],
                         positions[indices[3 * tri + 2]]});
    ids.push_back(tri);
  }
  BuildHierarchy(keys.data());
}

void TriangleBvh::BuildHierarchy(const std::uint64_t* keys) {
  struct Range {
    std::uint32_t begin, end, parent;
  };
  constexpr std::uint32_t kNoParent = std::numeric_limits<std::uint32_t>::max();
  const auto count = static_cast<std::uint32_t>(triangles.size());
  nodes.reserve(2 * count / kLeafSize + 2);
  std::array<Range, kStackSize> stack;
  int top = 0;
  stack[top++] = {0, count, kNoParent};
  // Depth first, left child right after its parent; inner bounds are filled in afterwards.
  while (top > 0) {
    Range range = stack[--top];
    while (true) {
      const auto index = static_cast<std::uint32_t>(nodes.size());
      nodes.push_back({});
      if (range.parent != kNoParent) nodes[range.parent].rightOrFirst = index;
      if (range.end - range.begin <= kLeafSize) {
        Node& leaf = nodes[index];
        leaf.min = leaf.max = triangles[range.begin].v0;
        for (std::uint32_t i = range.begin; i < range.end; ++i) {
          const Triangle& t = triangles[i];
          leaf.min = glm::min(leaf.min, glm::min(t.v0, glm::min(t.v1, t.v2)));
          leaf.max = glm::max(leaf.max, glm::max(t.v0, glm::max(t.v1, t.v2)));
        }
        leaf.rightOrFirst = range.begin;
        leaf.count = range.end - range.begin;
        break;
      }
      const std::uint32_t split = SplitPoint(keys, range.begin, range.end);
      stack[top++] = {split, range.end, index};
      range = {range.begin, split, kNoParent};
    }
  }
  for (std::size_t i = nodes.size(); i-- > 0;) {
    Node& node = nodes[i];
    if (node.count > 0) continue;
    const Node& left = nodes[i + 1];
    const Node& right = nodes[node.rightOrFirst];
    node.min = glm::min(left.min, right.min);
    node.max = glm::max(left.max, right.max);
  }
}

glm::vec3 TriangleBvh::BoundsMin() const { return nodes.empty() ? glm::vec3(0.0f) : nodes[0].min; }

glm::vec3 TriangleBvh::BoundsMax() const { return nodes.empty() ? glm::vec3(0.0f) : nodes[0].max; }

std::size_t TriangleBvh::Bytes() const {
  return sizeof(*this) + nodes.capacity() * sizeof(Node) + triangles.capacity() * sizeof(Triangle) +
         ids.capacity() * sizeof(std::uint32_t);
}

bool TriangleBvh::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                          TriangleRayHit& hit) const {
  if (nodes.empty() || !Finite(origin) || !Finite(direction) || !(maxDistance >= 0.0f))
    return false;
  if (direction == glm::vec3(0.0f)) return false;
  const glm::vec3 inverse = SafeInverse(direction);
  float best = std::min(maxDistance, std::numeric_limits<float>::max());
  std::uint32_t bestIndex = 0;
  float bestU = 0.0f, bestV = 0.0f;
  bool found = false;
  struct Pending {
    std::uint32_t node;
    float enter;
  };
  std::array<Pending, kStackSize> stack;
  int top = 0;
  if (EnterBox(nodes[0].min, nodes[0].max, origin, inverse, best) > best) return false;
  std::uint32_t current = 0;
  while (true) {
    const Node& node = nodes[current];
    if (node.count > 0) {
      for (std::uint32_t i = node.rightOrFirst; i < node.rightOrFirst + node.count; ++i) {
        const Triangle& t = triangles[i];
        const glm::vec3 e1 = t.v1 - t.v0, e2 = t.v2 - t.v0;
        const glm::vec3 p = glm::cross(direction, e2);
        const float det = glm::dot(e1, p);
        if (det == 0.0f) continue;
        const float inv = 1.0f / det;
        const glm::vec3 s = origin - t.v0;
        const float u = glm::dot(s, p) * inv;
        if (!(u >= 0.0f && u <= 1.0f)) continue;
        const glm::vec3 q = glm::cross(s, e1);
        const float v = glm::dot(direction, q) * inv;
        if (!(v >= 0.0f && u + v <= 1.0f)) continue;
        const float d = glm::dot(e2, q) * inv;
        if (!(d >= 0.0f && d <= best)) continue;
        best = d;
        bestIndex = i;
        bestU = u;
        bestV = v;
        found = true;
      }
    } else {
      const std::uint32_t left = current + 1, right = node.rightOrFirst;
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
  if (!found) return false;
  const Triangle& t = triangles[bestIndex];
  hit.distance = best;
  hit.normal = glm::normalize(glm::cross(t.v1 - t.v0, t.v2 - t.v0));
  hit.triangle = ids[bestIndex];
  hit.u = bestU;
  hit.v = bestV;
  return true;
}

bool TriangleBvh::OverlapSphere(const glm::vec3& centre, float radius) const {
  if (nodes.empty() || !Finite(centre) || !(radius >= 0.0f) || !std::isfinite(radius)) return false;
  const float r2 = radius * radius;
  std::array<std::uint32_t, kStackSize> stack;
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const Node& node = nodes[stack[--top]];
    const glm::vec3 nearest = glm::clamp(centre, node.min, node.max);
    const glm::vec3 gap = nearest - centre;
    if (glm::dot(gap, gap) > r2) continue;
    if (node.count == 0) {
      const auto self = static_cast<std::uint32_t>(&node - nodes.data());
      stack[top++] = node.rightOrFirst;
      stack[top++] = self + 1;
      continue;
    }
    for (std::uint32_t i = node.rightOrFirst; i < node.rightOrFirst + node.count; ++i) {
      const Triangle& t = triangles[i];
      const glm::vec3 p = ClosestPointOnTriangle(centre, t.v0, t.v1, t.v2);
      const glm::vec3 d = p - centre;
      if (glm::dot(d, d) <= r2) return true;
    }
  }
  return false;
}

}  // namespace engine
