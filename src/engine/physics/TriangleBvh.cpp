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
// sorting them takes one counting pass per 8 bits of code (two small ones for a chunk).
constexpr int kMaxAxisBits = 10;
constexpr int kMaxDigitBits = 8;

int AxisBitsFor(std::size_t triangles) {
  if (triangles < (1u << 12)) return 4;
  if (triangles < (1u << 18)) return 7;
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

// Stable sort of (code << 32 | payload) keys by a code of codeBits bits.
void RadixSort(std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>& scratch,
               std::vector<std::uint32_t>& counts, int codeBits) {
  const int passes = (codeBits + kMaxDigitBits - 1) / kMaxDigitBits;
  const int digitBits = (codeBits + passes - 1) / passes;
  const std::uint64_t digitMask = (std::uint64_t{1} << digitBits) - 1;
  scratch.resize(keys.size());
  for (int pass = 0; pass < passes; ++pass) {
    const int shift = 32 + pass * digitBits;
    counts.assign(std::size_t{1} << digitBits, 0);
    for (std::uint64_t k : keys) ++counts[(k >> shift) & digitMask];
    std::uint32_t sum = 0;
    for (std::uint32_t& c : counts) sum += std::exchange(c, sum);
    for (std::uint64_t k : keys) scratch[counts[(k >> shift) & digitMask]++] = k;
    keys.swap(scratch);
  }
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

// Slab exits are stretched by a few ulps so rounding never lets a ray slip between two boxes
// that share a face, edge or corner.
constexpr float kRobustExit = 1.0f + 4.0f * std::numeric_limits<float>::epsilon();

// One comparison per component; NaN fails it as well as infinity.
bool Finite(const glm::vec3& v) {
  constexpr float kMax = std::numeric_limits<float>::max();
  return (std::abs(v.x) <= kMax) & (std::abs(v.y) <= kMax) & (std::abs(v.z) <= kMax);
}

// Entry distance of the ray into the box, or infinity when it misses within [0, limit].
float EnterBox(const glm::vec3& min, const glm::vec3& max, const glm::vec3& origin,
               const glm::vec3& inverse, float limit) {
  const glm::vec3 t0 = (min - origin) * inverse, t1 = (max - origin) * inverse;
  const glm::vec3 near = glm::min(t0, t1), far = glm::max(t0, t1);
  const float enter = std::max(std::max(near.x, near.y), std::max(near.z, 0.0f));
  const float exit = std::min(std::min(std::min(far.x, far.y), far.z) * kRobustExit, limit);
  return enter <= exit ? enter : std::numeric_limits<float>::infinity();
}

// Starts loading memory a query will read soon: trees of many chunks rarely stay in cache, so
// fetching all children a ray enters at once overlaps their misses.
template <typename T>
inline void Prefetch(const T* p) {
#if defined(__SSE2__)
  for (std::size_t line = 0; line < sizeof(T); line += 64) {
    _mm_prefetch(reinterpret_cast<const char*>(p) + line, _MM_HINT_T0);
  }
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
      start[a] = origin[a];
    }
  }

  // Bit i set when child i is entered within [0, limit]; enter[i] is its entry distance.
  template <typename Node>
  int Enter(const Node& node, float limit, std::array<float, 4>& enter) const {
#if defined(__SSE2__)
    const __m128 ix = _mm_set1_ps(inv[0]), iy = _mm_set1_ps(inv[1]), iz = _mm_set1_ps(inv[2]);
    const __m128 ox = _mm_set1_ps(start[0]), oy = _mm_set1_ps(start[1]);
    const __m128 oz = _mm_set1_ps(start[2]);
    const __m128 x0 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(node.minX), ox), ix);
    const __m128 x1 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(node.maxX), ox), ix);
    const __m128 y0 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(node.minY), oy), iy);
    const __m128 y1 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(node.maxY), oy), iy);
    const __m128 z0 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(node.minZ), oz), iz);
    const __m128 z1 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(node.maxZ), oz), iz);
    const __m128 near = _mm_max_ps(_mm_max_ps(_mm_min_ps(x0, x1), _mm_min_ps(y0, y1)),
                                   _mm_max_ps(_mm_min_ps(z0, z1), _mm_setzero_ps()));
    const __m128 robust = _mm_set1_ps(kRobustExit);
    const __m128 far = _mm_min_ps(
        _mm_mul_ps(
            _mm_min_ps(_mm_min_ps(_mm_max_ps(x0, x1), _mm_max_ps(y0, y1)), _mm_max_ps(z0, z1)),
            robust),
        _mm_set1_ps(limit));
    _mm_storeu_ps(enter.data(), near);
    return _mm_movemask_ps(_mm_cmple_ps(near, far));
#else
    int hits = 0;
    for (int i = 0; i < 4; ++i) {
      const float x0 = (node.minX[i] - start[0]) * inv[0], x1 = (node.maxX[i] - start[0]) * inv[0];
      const float y0 = (node.minY[i] - start[1]) * inv[1], y1 = (node.maxY[i] - start[1]) * inv[1];
      const float z0 = (node.minZ[i] - start[2]) * inv[2], z1 = (node.maxZ[i] - start[2]) * inv[2];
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
  float start[3];
};

// A ray prepared for testing the four triangles of a leaf at once. Watertight: corners go into
// a sheared space where the ray runs along +z, and the hit test uses edge functions of exactly
// the shared corner coordinates, so a ray through an edge or a corner between triangles always
// finds one of them. Either side of a triangle counts.
class LeafRay {
 public:
  LeafRay(const glm::vec3& rayOrigin, const glm::vec3& direction) : origin(rayOrigin) {
    kz = std::abs(direction.x) > std::abs(direction.y)
             ? (std::abs(direction.x) > std::abs(direction.z) ? 0 : 2)
             : (std::abs(direction.y) > std::abs(direction.z) ? 1 : 2);
    kx = (kz + 1) % 3;
    ky = (kx + 1) % 3;
    if (direction[kz] < 0.0f) std::swap(kx, ky);
    shearX = direction[kx] / direction[kz];
    shearY = direction[ky] / direction[kz];
    shearZ = 1.0f / direction[kz];
  }

  // True when a lane hits nearer than best; best and lane then name that hit.
  template <typename Leaf>
  bool Intersect(const Leaf& leaf, float& best, int& lane) const {
#if defined(__SSE2__)
    const Sheared a = Shear(leaf.v0), b = Shear(leaf.v1), c = Shear(leaf.v2);
    const __m128 u = _mm_sub_ps(_mm_mul_ps(c.x, b.y), _mm_mul_ps(c.y, b.x));
    const __m128 v = _mm_sub_ps(_mm_mul_ps(a.x, c.y), _mm_mul_ps(a.y, c.x));
    const __m128 w = _mm_sub_ps(_mm_mul_ps(b.x, a.y), _mm_mul_ps(b.y, a.x));
    const __m128 zero = _mm_setzero_ps();
    const __m128 allAbove =
        _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(u, zero), _mm_cmpge_ps(v, zero)), _mm_cmpge_ps(w, zero));
    const __m128 allBelow =
        _mm_and_ps(_mm_and_ps(_mm_cmple_ps(u, zero), _mm_cmple_ps(v, zero)), _mm_cmple_ps(w, zero));
    const __m128 det = _mm_add_ps(_mm_add_ps(u, v), w);
    __m128 ok = _mm_and_ps(_mm_or_ps(allAbove, allBelow), _mm_cmpneq_ps(det, zero));
    if (!_mm_movemask_ps(ok)) return false;
    const __m128 scaled =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(u, a.z), _mm_mul_ps(v, b.z)), _mm_mul_ps(w, c.z));
    const __m128 t = _mm_div_ps(scaled, det);
    ok = _mm_and_ps(ok, _mm_and_ps(_mm_cmpge_ps(t, zero), _mm_cmple_ps(t, _mm_set1_ps(best))));
    int mask = _mm_movemask_ps(ok);
    if (!mask) return false;
    alignas(16) float distance[4];
    _mm_store_ps(distance, t);
    bool found = false;
    while (mask) {
      const int i = std::countr_zero(static_cast<unsigned>(mask));
      mask &= mask - 1;
      if (distance[i] <= best) {
        best = distance[i];
        lane = i;
        found = true;
      }
    }
    return found;
#else
    bool found = false;
    for (int i = 0; i < 4; ++i) {
      float u = 0.0f, v = 0.0f, t = 0.0f;
      if (Scalar(leaf, i, u, v, t) && t <= best) {
        best = t;
        lane = i;
        found = true;
      }
    }
    return found;
#endif
  }

  // Barycentric weights of the second and third corner at the ray's hit on one lane.
  template <typename Leaf>
  void Barycentrics(const Leaf& leaf, int i, float& u, float& v) const {
    float t = 0.0f;
    Scalar(leaf, i, u, v, t);
  }

 private:
#if defined(__SSE2__)
  struct Sheared {
    __m128 x, y, z;
  };

  Sheared Shear(const float (&corner)[3][4]) const {
    const __m128 px = _mm_sub_ps(_mm_loadu_ps(corner[kx]), _mm_set1_ps(origin[kx]));
    const __m128 py = _mm_sub_ps(_mm_loadu_ps(corner[ky]), _mm_set1_ps(origin[ky]));
    const __m128 pz = _mm_sub_ps(_mm_loadu_ps(corner[kz]), _mm_set1_ps(origin[kz]));
    return {_mm_sub_ps(px, _mm_mul_ps(_mm_set1_ps(shearX), pz)),
            _mm_sub_ps(py, _mm_mul_ps(_mm_set1_ps(shearY), pz)),
            _mm_mul_ps(_mm_set1_ps(shearZ), pz)};
  }
#endif

  // The same test for one lane, with the same arithmetic.
  template <typename Leaf>
  bool Scalar(const Leaf& leaf, int i, float& u, float& v, float& t) const {
    const auto shear = [&](const float(&corner)[3][4]) {
      const float px = corner[kx][i] - origin[kx], py = corner[ky][i] - origin[ky];
      const float pz = corner[kz][i] - origin[kz];
      return glm::vec3(px - shearX * pz, py - shearY * pz, shearZ * pz);
    };
    const glm::vec3 a = shear(leaf.v0), b = shear(leaf.v1), c = shear(leaf.v2);
    const float eu = c.x * b.y - c.y * b.x, ev = a.x * c.y - a.y * c.x, ew = b.x * a.y - b.y * a.x;
    const bool inside = (eu >= 0 && ev >= 0 && ew >= 0) || (eu <= 0 && ev <= 0 && ew <= 0);
    const float det = eu + ev + ew;
    if (!inside || det == 0.0f) return false;
    u = ev / det;
    v = ew / det;
    t = (eu * a.z + ev * b.z + ew * c.z) / det;
    return t >= 0.0f;
  }

  glm::vec3 origin;
  int kx = 0, ky = 1, kz = 2;
  float shearX = 0.0f, shearY = 0.0f, shearZ = 1.0f;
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

struct Corners {
  glm::vec3 a, b, c;
};

// Temporaries of a build, kept per thread so rebuilding colliders does not allocate them anew.
struct TriangleBvh::BuildScratch {
  std::vector<std::uint64_t> keys;  // (Morton code << 32 | triangle)
  std::vector<Corners> corners;     // per input triangle, gathered once
  std::vector<std::uint64_t> sorted;
  std::vector<std::uint32_t> counts;
  // The level of the tree being grouped: child references, boxes and Morton codes.
  std::vector<std::uint32_t> level;
  std::vector<glm::vec3> levelMin;
  std::vector<glm::vec3> levelMax;
  std::vector<std::uint32_t> levelCode;
};

void TriangleBvh::Build(std::span<const glm::vec3> positions,
                        std::span<const std::uint32_t> indices) {
  nodes.clear();
  leaves.clear();
  ids.clear();
  triangleCount = 0;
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
  std::vector<Corners>& corners = scratch.corners;
  corners.resize(count);
  std::size_t valid = 0;
  const std::size_t vertexCount = positions.size();
  for (std::size_t t = 0; t < count; ++t) {
    const std::uint32_t a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
    if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
    const glm::vec3 sum = positions[a] + positions[b] + positions[c];
    if (!Finite(sum)) continue;
    corners[t] = {positions[a], positions[b], positions[c]};
    const glm::vec3 q = glm::clamp((sum - 3.0f * lo) * scale, 0.0f, axisMax);
    const std::uint32_t code = kSpread[static_cast<std::uint32_t>(q.x)] |
                               (kSpread[static_cast<std::uint32_t>(q.y)] << 1) |
                               (kSpread[static_cast<std::uint32_t>(q.z)] << 2);
    keys[valid++] = (std::uint64_t{code} << 32) | t;
  }
  keys.resize(valid);
  if (valid == 0) return;
  triangleCount = valid;
  RadixSort(keys, scratch.sorted, scratch.counts, 3 * axisBits);
  BuildLevels(scratch, 3 * axisBits);
}

// Leaves hold four consecutive triangles in Morton order. Each level above merges the children
// whose codes agree but for their lowest two bits, four at a time: every node covers an aligned
// cell of the Morton grid, siblings lie side by side, and no split is searched for.
void TriangleBvh::BuildLevels(BuildScratch& scratch, int codeBits) {
  std::vector<std::uint32_t>& level = scratch.level;
  std::vector<glm::vec3>& levelMin = scratch.levelMin;
  std::vector<glm::vec3>& levelMax = scratch.levelMax;
  std::vector<std::uint32_t>& code = scratch.levelCode;
  const std::vector<std::uint64_t>& keys = scratch.keys;
  const auto count = static_cast<std::uint32_t>(keys.size());
  // Every four triangles in Morton order make a leaf.
  const std::uint32_t leafCount = (count + kLeafSize - 1) / kLeafSize;
  leaves.resize(leafCount);
  ids.resize(std::size_t{leafCount} * kLeafSize);
  level.resize(leafCount);
  levelMin.resize(leafCount);
  levelMax.resize(leafCount);
  code.resize(leafCount);
  std::uint32_t begin = 0;
  for (std::uint32_t l = 0; l < leafCount; ++l) {
    const auto leafCode = static_cast<std::uint32_t>(keys[begin] >> 32);
    const std::uint32_t end = std::min(begin + kLeafSize, count);
    Leaf& leaf = leaves[l];
    std::uint32_t* leafIds = &ids[std::size_t{l} * kLeafSize];
    glm::vec3 min(std::numeric_limits<float>::max()), max(-std::numeric_limits<float>::max());
    for (std::uint32_t lane = 0; lane < kLeafSize; ++lane) {
      // Unused lanes repeat the first corner of the first triangle: a point never hits.
      const bool used = begin + lane < end;
      const auto tri = static_cast<std::uint32_t>(keys[used ? begin + lane : begin]);
      const Corners& t = scratch.corners[tri];
      const glm::vec3& a = t.a;
      const glm::vec3& b = used ? t.b : a;
      const glm::vec3& c = used ? t.c : a;
      for (int axis = 0; axis < 3; ++axis) {
        leaf.v0[axis][lane] = a[axis];
        leaf.v1[axis][lane] = b[axis];
        leaf.v2[axis][lane] = c[axis];
      }
      leafIds[lane] = used ? tri : kNoTriangle;
      min = glm::min(min, glm::min(a, glm::min(b, c)));
      max = glm::max(max, glm::max(a, glm::max(b, c)));
    }
    level[l] = kLeafFlag | l;
    levelMin[l] = min;
    levelMax[l] = max;
    code[l] = leafCode;
    begin = end;
  }
  nodes.reserve(level.size() / 2 + 1);
  std::size_t size = level.size();
  for (int shift = 2; size > 1; shift = std::min(shift + 2, 32)) {
    const auto prefixOf = [&](std::size_t i) { return shift > codeBits ? 0u : code[i] >> shift; };
    std::size_t next = 0;
    for (std::size_t first = 0; first < size; ++next) {
      const std::uint32_t prefix = prefixOf(first);
      std::size_t last = first + 1;
      while (last < size && last - first < 4 && prefixOf(last) == prefix) ++last;
      if (last - first == 1) {
        level[next] = level[first];
        levelMin[next] = levelMin[first];
        levelMax[next] = levelMax[first];
      } else {
        Node& node = nodes.emplace_back();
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
        level[next] = static_cast<std::uint32_t>(nodes.size() - 1);
        levelMin[next] = min;
        levelMax[next] = max;
      }
      code[next] = code[first];
      first = last;
    }
    size = next;
  }
  root = level[0];
  rootMin = levelMin[0];
  rootMax = levelMax[0];
  if (!(root & kLeafFlag)) rootNode = nodes[root];
}

glm::vec3 TriangleBvh::BoundsMin() const { return rootMin; }

glm::vec3 TriangleBvh::BoundsMax() const { return rootMax; }

std::size_t TriangleBvh::Bytes() const {
  return sizeof(*this) + nodes.capacity() * sizeof(Node) + leaves.capacity() * sizeof(Leaf) +
         ids.capacity() * sizeof(std::uint32_t);
}

bool TriangleBvh::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                          TriangleRayHit& hit) const {
  if (root == kNoChild || !Finite(origin) || !Finite(direction) || !(maxDistance >= 0.0f)) {
    return false;
  }
  if (direction == glm::vec3(0.0f)) return false;
  const glm::vec3 inverse = SafeInverse(direction);
  float best = std::min(maxDistance, std::numeric_limits<float>::max());
  if ((root & kLeafFlag) && EnterBox(rootMin, rootMax, origin, inverse, best) > best) return false;
  std::uint32_t bestSlot = 0;
  bool found = false;
  const LeafRay leafRay(origin, direction);
  const auto testLeaf = [&](std::uint32_t child) {
    const std::uint32_t leaf = child & ~kLeafFlag;
    int lane = 0;
    if (leafRay.Intersect(leaves[leaf], best, lane)) {
      bestSlot = leaf * kLeafSize + static_cast<std::uint32_t>(lane);
      found = true;
    }
  };
  const SlabRay ray(origin, inverse);
  struct Pending {
    std::uint32_t child;
    float enter;
  };
  std::array<Pending, kStackSize> stack;
  int top = 0;
  std::uint32_t current = root;
  while (true) {
    if (current & kLeafFlag) {
      testLeaf(current);
    } else {
      const Node& node = current == root ? rootNode : nodes[current];
      alignas(16) std::array<float, 4> enter;
      int hits = ray.Enter(node, best, enter) & ((1 << node.count) - 1);
      if (hits) {
        // Descend into the nearest child the ray enters; the others wait on the stack.
        int nearest = std::countr_zero(static_cast<unsigned>(hits));
        hits &= hits - 1;
        while (hits) {
          int other = std::countr_zero(static_cast<unsigned>(hits));
          hits &= hits - 1;
          if (enter[other] < enter[nearest]) std::swap(other, nearest);
          const std::uint32_t child = node.child[other];
          if (child & kLeafFlag) {
            Prefetch(&leaves[child & ~kLeafFlag]);
          } else {
            Prefetch(&nodes[child]);
          }
          stack[top++] = {child, enter[other]};
        }
        current = node.child[nearest];
        continue;
      }
    }
    // Pending children that lie wholly beyond a hit found since are skipped.
    while (top > 0 && stack[top - 1].enter > best) --top;
    if (top == 0) break;
    current = stack[--top].child;
  }
  if (!found) return false;
  const Leaf& leaf = leaves[bestSlot / kLeafSize];
  const int lane = static_cast<int>(bestSlot % kLeafSize);
  const glm::vec3 v0(leaf.v0[0][lane], leaf.v0[1][lane], leaf.v0[2][lane]);
  const glm::vec3 v1(leaf.v1[0][lane], leaf.v1[1][lane], leaf.v1[2][lane]);
  const glm::vec3 v2(leaf.v2[0][lane], leaf.v2[1][lane], leaf.v2[2][lane]);
  hit.distance = best;
  hit.normal = glm::normalize(glm::cross(v1 - v0, v2 - v0));
  hit.triangle = ids[bestSlot];
  leafRay.Barycentrics(leaf, lane, hit.u, hit.v);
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
      const std::uint32_t leaf = child & ~kLeafFlag;
      const Leaf& l = leaves[leaf];
      for (int lane = 0; lane < kLeafSize; ++lane) {
        if (ids[leaf * kLeafSize + lane] == kNoTriangle) continue;
        const glm::vec3 a(l.v0[0][lane], l.v0[1][lane], l.v0[2][lane]);
        const glm::vec3 b(l.v1[0][lane], l.v1[1][lane], l.v1[2][lane]);
        const glm::vec3 c(l.v2[0][lane], l.v2[1][lane], l.v2[2][lane]);
        const glm::vec3 d = ClosestPointOnTriangle(centre, a, b, c) - centre;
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
