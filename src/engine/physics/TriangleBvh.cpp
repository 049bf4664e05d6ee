#include "engine/physics/TriangleBvh.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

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

// Starts loading memory a query will read soon: trees of many chunks rarely stay in cache, so
// fetching all children a ray enters at once overlaps their misses.
inline void Prefetch(const void* p) {
#if defined(__SSE2__)
  _mm_prefetch(static_cast<const char*>(p), _MM_HINT_T0);
  _mm_prefetch(static_cast<const char*>(p) + 64, _MM_HINT_T0);
#else
  (void)p;
#endif
}

// A ray prepared for testing the four child boxes of a node at once.
class SlabRay {
 public:
  SlabRay(const glm::vec3& origin, const glm::vec3& inverse) {
    for (int a = 0; a < 3; ++a) {
      inv[a] = inverse[a];
      scaled[a] = origin[a] * inverse[a];
    }
  }

  // Bit i set when child i is entered within [0, limit]; enter[i] is its entry distance.
  template <typename Node>
  int Enter(const Node& node, float limit, std::array<float, 4>& enter) const {
#if defined(__SSE2__)
    const __m128 ix = _mm_set1_ps(inv[0]), iy = _mm_set1_ps(inv[1]), iz = _mm_set1_ps(inv[2]);
    const __m128 sx = _mm_set1_ps(scaled[0]), sy = _mm_set1_ps(scaled[1]);
    const __m128 sz = _mm_set1_ps(scaled[2]);
    const __m128 x0 = _mm_sub_ps(_mm_mul_ps(_mm_loadu_ps(node.minX), ix), sx);
    const __m128 x1 = _mm_sub_ps(_mm_mul_ps(_mm_loadu_ps(node.maxX), ix), sx);
    const __m128 y0 = _mm_sub_ps(_mm_mul_ps(_mm_loadu_ps(node.minY), iy), sy);
    const __m128 y1 = _mm_sub_ps(_mm_mul_ps(_mm_loadu_ps(node.maxY), iy), sy);
    const __m128 z0 = _mm_sub_ps(_mm_mul_ps(_mm_loadu_ps(node.minZ), iz), sz);
    const __m128 z1 = _mm_sub_ps(_mm_mul_ps(_mm_loadu_ps(node.maxZ), iz), sz);
    const __m128 near = _mm_max_ps(_mm_max_ps(_mm_min_ps(x0, x1), _mm_min_ps(y0, y1)),
                                   _mm_max_ps(_mm_min_ps(z0, z1), _mm_setzero_ps()));
    const __m128 far = _mm_min_ps(_mm_min_ps(_mm_max_ps(x0, x1), _mm_max_ps(y0, y1)),
                                  _mm_min_ps(_mm_max_ps(z0, z1), _mm_set1_ps(limit)));
    _mm_storeu_ps(enter.data(), near);
    return _mm_movemask_ps(_mm_cmple_ps(near, far));
#else
    int hits = 0;
    for (int i = 0; i < 4; ++i) {
      const float x0 = node.minX[i] * inv[0] - scaled[0], x1 = node.maxX[i] * inv[0] - scaled[0];
      const float y0 = node.minY[i] * inv[1] - scaled[1], y1 = node.maxY[i] * inv[1] - scaled[1];
      const float z0 = node.minZ[i] * inv[2] - scaled[2], z1 = node.maxZ[i] * inv[2] - scaled[2];
      const float near =
          std::max(std::max(std::min(x0, x1), std::min(y0, y1)), std::max(std::min(z0, z1), 0.0f));
      const float far =
          std::min(std::min(std::max(x0, x1), std::max(y0, y1)), std::min(std::max(z0, z1), limit));
      enter[i] = near;
      hits |= (near <= far) << i;
    }
    return hits;
#endif
  }

 private:
  float inv[3];
  float scaled[3];
};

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
  vertices.assign(positions.begin(), positions.end());
  root = kNoChild;
  rootMin = rootMax = glm::vec3(0.0f);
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
    triangles.push_back({indices[3 * tri], indices[3 * tri + 1], indices[3 * tri + 2]});
    ids.push_back(tri);
  }
  root = BuildNode(keys.data(), 0, static_cast<std::uint32_t>(valid), rootMin, rootMax);
}

std::uint32_t TriangleBvh::LeafChild(std::uint32_t begin, std::uint32_t end, glm::vec3& min,
                                     glm::vec3& max) const {
  min = max = vertices[triangles[begin].a];
  for (std::uint32_t i = begin; i < end; ++i) {
    const Triangle& t = triangles[i];
    const glm::vec3 &a = vertices[t.a], &b = vertices[t.b], &c = vertices[t.c];
    min = glm::min(min, glm::min(a, glm::min(b, c)));
    max = glm::max(max, glm::max(a, glm::max(b, c)));
  }
  return kLeafFlag | ((end - begin - 1) << kCountShift) | begin;
}

// Splits the range on its highest differing Morton bits into up to four parts (the largest part
// first), so the tree is about half as deep as a binary one.
std::uint32_t TriangleBvh::BuildNode(const std::uint64_t* keys, std::uint32_t begin,
                                     std::uint32_t end, glm::vec3& min, glm::vec3& max) {
  if (end - begin <= kLeafSize) return LeafChild(begin, end, min, max);
  std::array<std::uint32_t, 5> bounds{begin, end};
  int parts = 1;
  while (parts < 4) {
    int widest = -1;
    for (int i = 0; i < parts; ++i) {
      const std::uint32_t size = bounds[i + 1] - bounds[i];
      if (size > kLeafSize && (widest < 0 || size > bounds[widest + 1] - bounds[widest]))
        widest = i;
    }
    if (widest < 0) break;
    const std::uint32_t split = SplitPoint(keys, bounds[widest], bounds[widest + 1]);
    for (int i = parts; i > widest; --i) bounds[i + 1] = bounds[i];
    bounds[widest + 1] = split;
    ++parts;
  }
  const auto index = static_cast<std::uint32_t>(nodes.size());
  nodes.emplace_back();
  Node node{};
  node.count = static_cast<std::uint32_t>(parts);
  for (int i = 0; i < 4; ++i) node.child[i] = kNoChild;
  min = glm::vec3(std::numeric_limits<float>::max());
  max = glm::vec3(-std::numeric_limits<float>::max());
  for (int i = 0; i < parts; ++i) {
    glm::vec3 childMin, childMax;
    node.child[i] = BuildNode(keys, bounds[i], bounds[i + 1], childMin, childMax);
    node.minX[i] = childMin.x;
    node.minY[i] = childMin.y;
    node.minZ[i] = childMin.z;
    node.maxX[i] = childMax.x;
    node.maxY[i] = childMax.y;
    node.maxZ[i] = childMax.z;
    min = glm::min(min, childMin);
    max = glm::max(max, childMax);
  }
  nodes[index] = node;
  return index;
}

glm::vec3 TriangleBvh::BoundsMin() const { return rootMin; }

glm::vec3 TriangleBvh::BoundsMax() const { return rootMax; }

std::size_t TriangleBvh::Bytes() const {
  return sizeof(*this) + nodes.capacity() * sizeof(Node) + vertices.capacity() * sizeof(glm::vec3) +
         triangles.capacity() * sizeof(Triangle) + ids.capacity() * sizeof(std::uint32_t);
}

bool TriangleBvh::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                          TriangleRayHit& hit) const {
  if (root == kNoChild || !Finite(origin) || !Finite(direction) || !(maxDistance >= 0.0f)) {
    return false;
  }
  if (direction == glm::vec3(0.0f)) return false;
  const glm::vec3 inverse = SafeInverse(direction);
  float best = std::min(maxDistance, std::numeric_limits<float>::max());
  if (EnterBox(rootMin, rootMax, origin, inverse, best) > best) return false;
  std::uint32_t bestIndex = 0;
  float bestU = 0.0f, bestV = 0.0f;
  bool found = false;
  const auto testLeaf = [&](std::uint32_t child) {
    const std::uint32_t first = child & kFirstMask;
    const std::uint32_t last = first + ((child >> kCountShift) & kCountMask) + 1;
    for (std::uint32_t i = first; i < last; ++i) {
      const Triangle& t = triangles[i];
      const glm::vec3& v0 = vertices[t.a];
      const glm::vec3 e1 = vertices[t.b] - v0, e2 = vertices[t.c] - v0;
      const glm::vec3 p = glm::cross(direction, e2);
      const float det = glm::dot(e1, p);
      if (det == 0.0f) continue;
      const float inv = 1.0f / det;
      const glm::vec3 s = origin - v0;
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
  };
  if (root & kLeafFlag) {
    testLeaf(root);
  } else {
    const SlabRay ray(origin, inverse);
    struct Pending {
      std::uint32_t child;
      float enter;
    };
    std::array<Pending, kStackSize> stack;
    int top = 0;
    stack[top++] = {root, 0.0f};
    while (top > 0) {
      const Pending next = stack[--top];
      if (next.enter > best) continue;
      if (next.child & kLeafFlag) {
        testLeaf(next.child);
        continue;
      }
      const Node& node = nodes[next.child];
      std::array<float, 4> enter;
      const int hits = ray.Enter(node, best, enter);
      // Push the hit children farthest first, so the nearest is taken next.
      std::array<int, 4> order{0, 1, 2, 3};
      int count = 0;
      for (int i = 0; i < static_cast<int>(node.count); ++i) {
        if (hits & (1 << i)) order[count++] = i;
      }
      for (int i = 1; i < count; ++i) {
        for (int j = i; j > 0 && enter[order[j]] > enter[order[j - 1]]; --j) {
          std::swap(order[j], order[j - 1]);
        }
      }
      for (int i = 0; i < count; ++i) {
        const std::uint32_t child = node.child[order[i]];
        Prefetch(child & kLeafFlag ? static_cast<const void*>(&triangles[child & kFirstMask])
                                   : static_cast<const void*>(&nodes[child]));
        stack[top++] = {child, enter[order[i]]};
      }
    }
  }
  if (!found) return false;
  const Triangle& t = triangles[bestIndex];
  hit.distance = best;
  hit.normal =
      glm::normalize(glm::cross(vertices[t.b] - vertices[t.a], vertices[t.c] - vertices[t.a]));
  hit.triangle = ids[bestIndex];
  hit.u = bestU;
  hit.v = bestV;
  return true;
}

bool TriangleBvh::OverlapSphere(const glm::vec3& centre, float radius) const {
  if (root == kNoChild || !Finite(centre) || !(radius >= 0.0f) || !std::isfinite(radius)) {
    return false;
  }
  const float r2 = radius * radius;
  const auto touches = [&](const glm::vec3& min, const glm::vec3& max) {
    const glm::vec3 gap = glm::clamp(centre, min, max) - centre;
    return glm::dot(gap, gap) <= r2;
  };
  if (!touches(rootMin, rootMax)) return false;
  std::array<std::uint32_t, kStackSize> stack;
  int top = 0;
  stack[top++] = root;
  while (top > 0) {
    const std::uint32_t child = stack[--top];
    if (child & kLeafFlag) {
      const std::uint32_t first = child & kFirstMask;
      const std::uint32_t last = first + ((child >> kCountShift) & kCountMask) + 1;
      for (std::uint32_t i = first; i < last; ++i) {
        const Triangle& t = triangles[i];
        const glm::vec3 d =
            ClosestPointOnTriangle(centre, vertices[t.a], vertices[t.b], vertices[t.c]) - centre;
        if (glm::dot(d, d) <= r2) return true;
      }
      continue;
    }
    const Node& node = nodes[child];
    for (int i = 0; i < static_cast<int>(node.count); ++i) {
      const glm::vec3 min(node.minX[i], node.minY[i], node.minZ[i]);
      const glm::vec3 max(node.maxX[i], node.maxY[i], node.maxZ[i]);
      if (touches(min, max)) stack[top++] = node.child[i];
    }
  }
  return false;
}

}  // namespace engine
