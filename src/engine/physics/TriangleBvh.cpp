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
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"
#include "engine/physics/SlabRay.h"

namespace engine {
namespace {

// Morton codes get more bits per axis as meshes grow, so a code holds a few triangles at most;
// sorting them takes one counting pass per 12 bits of code (a single one for a chunk).
constexpr int kMaxAxisBits = 10;
constexpr int kMaxDigitBits = 12;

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

// Stable sort of (code << 32 | payload) keys by a code of codeBits bits. The counts of every
// pass come from one read of the keys, each digit in its own table.
void RadixSort(std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>& scratch,
               std::vector<std::uint32_t>& counts, int codeBits) {
  const int passes = (codeBits + kMaxDigitBits - 1) / kMaxDigitBits;
  const int digitBits = (codeBits + passes - 1) / passes;
  const std::size_t digits = std::size_t{1} << digitBits;
  const std::uint64_t digitMask = digits - 1;
  scratch.resize(keys.size());
  counts.assign(digits * passes, 0);
  for (std::uint64_t k : keys) {
    for (int pass = 0; pass < passes; ++pass) {
      ++counts[pass * digits + ((k >> (32 + pass * digitBits)) & digitMask)];
    }
  }
  for (int pass = 0; pass < passes; ++pass) {
    std::uint32_t* count = &counts[pass * digits];
    std::uint32_t sum = 0;
    for (std::size_t d = 0; d < digits; ++d) sum += std::exchange(count[d], sum);
    const int shift = 32 + pass * digitBits;
    for (std::uint64_t k : keys) scratch[count[(k >> shift) & digitMask]++] = k;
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
  const float exit = std::min(std::min(std::min(far.x, far.y), far.z) * SlabRay::kRobustExit, limit);
  return enter <= exit ? enter : std::numeric_limits<float>::infinity();
}

// A ray prepared for testing the triangles of a leaf four at a time. Watertight: corners go into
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
    constexpr int kLanes = static_cast<int>(sizeof(Leaf::id) / sizeof(Leaf::id[0]));
    bool found = false;
#if defined(__SSE2__)
    static_assert(kLanes % 4 == 0);
    for (int g = 0; g < kLanes; g += 4) {
      const Sheared a = Shear(leaf.v0, g), b = Shear(leaf.v1, g), c = Shear(leaf.v2, g);
      const __m128 u = _mm_sub_ps(_mm_mul_ps(c.x, b.y), _mm_mul_ps(c.y, b.x));
      const __m128 v = _mm_sub_ps(_mm_mul_ps(a.x, c.y), _mm_mul_ps(a.y, c.x));
      const __m128 w = _mm_sub_ps(_mm_mul_ps(b.x, a.y), _mm_mul_ps(b.y, a.x));
      const __m128 zero = _mm_setzero_ps();
      const __m128 allAbove = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(u, zero), _mm_cmpge_ps(v, zero)),
                                         _mm_cmpge_ps(w, zero));
      const __m128 allBelow = _mm_and_ps(_mm_and_ps(_mm_cmple_ps(u, zero), _mm_cmple_ps(v, zero)),
                                         _mm_cmple_ps(w, zero));
      const __m128 det = _mm_add_ps(_mm_add_ps(u, v), w);
      __m128 ok = _mm_and_ps(_mm_or_ps(allAbove, allBelow), _mm_cmpneq_ps(det, zero));
      if (!_mm_movemask_ps(ok)) continue;
      const __m128 scaled =
          _mm_add_ps(_mm_add_ps(_mm_mul_ps(u, a.z), _mm_mul_ps(v, b.z)), _mm_mul_ps(w, c.z));
      const __m128 t = _mm_div_ps(scaled, det);
      ok = _mm_and_ps(ok, _mm_and_ps(_mm_cmpge_ps(t, zero), _mm_cmple_ps(t, _mm_set1_ps(best))));
      int mask = _mm_movemask_ps(ok);
      alignas(16) float distance[4];
      _mm_store_ps(distance, t);
      while (mask) {
        const int i = std::countr_zero(static_cast<unsigned>(mask));
        mask &= mask - 1;
        if (distance[i] <= best) {
          best = distance[i];
          lane = g + i;
          found = true;
        }
      }
    }
#else
    for (int i = 0; i < kLanes; ++i) {
      float u = 0.0f, v = 0.0f, t = 0.0f;
      if (Scalar(leaf, i, u, v, t) && t <= best) {
        best = t;
        lane = i;
        found = true;
      }
    }
#endif
    return found;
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

  template <std::size_t Lanes>
  Sheared Shear(const float (&corner)[3][Lanes], int group) const {
    const __m128 px = _mm_sub_ps(_mm_load_ps(corner[kx] + group), _mm_set1_ps(origin[kx]));
    const __m128 py = _mm_sub_ps(_mm_load_ps(corner[ky] + group), _mm_set1_ps(origin[ky]));
    const __m128 pz = _mm_sub_ps(_mm_load_ps(corner[kz] + group), _mm_set1_ps(origin[kz]));
    return {_mm_sub_ps(px, _mm_mul_ps(_mm_set1_ps(shearX), pz)),
            _mm_sub_ps(py, _mm_mul_ps(_mm_set1_ps(shearY), pz)),
            _mm_mul_ps(_mm_set1_ps(shearZ), pz)};
  }
#endif

  // The same test for one lane, with the same arithmetic.
  template <typename Leaf>
  bool Scalar(const Leaf& leaf, int i, float& u, float& v, float& t) const {
    const auto shear = [&](const auto& corner) {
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

// Temporaries of a build, kept per thread so rebuilding colliders does not allocate them anew.
struct TriangleBvh::BuildScratch {
  std::vector<std::uint64_t> keys;  // (Morton code << 32 | triangle)
  std::vector<std::uint64_t> sorted;
  std::vector<std::uint32_t> counts;
  std::vector<std::uint32_t> leafCode;  // Morton code of each leaf's first triangle
  std::vector<std::uint32_t> leafEnds;  // one past each leaf's last key
  int codeBits = 0;                     // of the Morton codes in the keys
  // The binary tree of Morton splits the nodes are gathered from: the leaves first, in order,
  // then the splits.
  struct Item {
    glm::vec3 min, max;
    float area;              // half the surface of a split's box; negative for a leaf
    std::uint32_t child[2];  // of a split
  };
  std::vector<Item> items;
  // The tree with room for kWidth children in every node (child references are node indices
  // here), packed into quads once it is whole.
  struct WideNode {
    WideNode() {}  // filled in by the build; nothing to clear first
    float minX[kWidth], minY[kWidth], minZ[kWidth];
    float maxX[kWidth], maxY[kWidth], maxZ[kWidth];
    std::uint32_t child[kWidth];
    std::uint32_t count;  // children in use, 2 .. kWidth
  };
  std::vector<WideNode> nodes;
  std::vector<std::uint32_t> firstQuad;  // of each node once packed
};

void TriangleBvh::Build(std::span<const glm::vec3> positions,
                        std::span<const std::uint32_t> indices) {
  quads.clear();
  leaves.clear();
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
  triangleCount = valid;
  scratch.codeBits = 3 * axisBits;
  RadixSort(keys, scratch.sorted, scratch.counts, scratch.codeBits);
  MakeLeaves(scratch, positions, indices);
  const auto leafCount = static_cast<std::uint32_t>(leaves.size());
  if (leafCount == 1) {
    root = kLeafFlag;
    rootMin = scratch.items[0].min;
    rootMax = scratch.items[0].max;
    return;
  }
  if (leafCount > kMaxLeaves) {
    Log::Warning("TriangleBvh: " + std::to_string(count) +
                 " triangles are more than a collider holds; it is left empty");
    leaves.clear();
    triangleCount = 0;
    return;
  }
  const std::uint32_t top = SplitLeaves(scratch);
  scratch.nodes.resize(1);
  BuildNode(scratch, 0, top);
  PackNodes(scratch);
  root = scratch.nodes[0].count - 1;  // the root's quads come first
  rootMin = scratch.items[top].min;
  rootMax = scratch.items[top].max;
  std::copy_n(quads.begin(), QuadsOf(root), rootQuads.begin());
}

// Runs of up to kLeafSize triangles in Morton order make the leaves. A run stops early where the
// order jumps from one coarse cell (see kLeafCellBits) to the next: a leaf on both sides of such
// a jump gets a box across both, which many rays enter in vain.
void TriangleBvh::MakeLeaves(BuildScratch& scratch, std::span<const glm::vec3> positions,
                             std::span<const std::uint32_t> indices) {
  const std::vector<std::uint64_t>& keys = scratch.keys;
  const auto count = static_cast<std::uint32_t>(keys.size());
  const int cellShift = 32 + std::max(0, scratch.codeBits - kLeafCellBits);
  std::vector<std::uint32_t>& ends = scratch.leafEnds;
  ends.clear();
  for (std::uint32_t first = 0; first < count;) {
    std::uint32_t end = first + 1;
    const std::uint64_t cell = keys[first] >> cellShift;
    while (end < count && end - first < kLeafSize && keys[end] >> cellShift == cell) ++end;
    ends.push_back(end);
    first = end;
  }
  const auto leafCount = static_cast<std::uint32_t>(ends.size());
  leaves.resize(leafCount);
  scratch.items.resize(leafCount);
  scratch.leafCode.resize(leafCount);
  std::uint32_t begin = 0;
  for (std::uint32_t l = 0; l < leafCount; ++l) {
    const std::uint32_t end = ends[l];
    Leaf& leaf = leaves[l];
    glm::vec3 min(std::numeric_limits<float>::max()), max(-std::numeric_limits<float>::max());
    for (std::uint32_t lane = 0; lane < kLeafSize; ++lane) {
      // Unused lanes repeat the first corner of the first triangle: a point never hits.
      const bool used = begin + lane < end;
      const auto tri = static_cast<std::uint32_t>(keys[used ? begin + lane : begin]);
      const glm::vec3& a = positions[indices[3 * tri]];
      const glm::vec3& b = used ? positions[indices[3 * tri + 1]] : a;
      const glm::vec3& c = used ? positions[indices[3 * tri + 2]] : a;
      for (int axis = 0; axis < 3; ++axis) {
        leaf.v0[axis][lane] = a[axis];
        leaf.v1[axis][lane] = b[axis];
        leaf.v2[axis][lane] = c[axis];
      }
      leaf.id[lane] = used ? tri : kNoTriangle;
      min = glm::min(min, glm::min(a, glm::min(b, c)));
      max = glm::max(max, glm::max(a, glm::max(b, c)));
    }
    scratch.items[l] = {min, max, -1.0f, {}};
    scratch.leafCode[l] = static_cast<std::uint32_t>(keys[begin] >> 32);
    begin = end;
  }
}

// The binary tree that splits every run of leaves (sorted by Morton code, ties by position) at
// the highest bit in which its first and last keys differ, made in one pass: a stack holds the
// finished subtrees to the left, each with the bit that separates it from its right neighbour,
// and joins them while that bit is lower than the one to the right of the next leaf. No split
// is searched for, and sibling boxes stay apart. Returns the root split.
std::uint32_t TriangleBvh::SplitLeaves(BuildScratch& scratch) {
  const std::vector<std::uint32_t>& code = scratch.leafCode;
  std::vector<BuildScratch::Item>& items = scratch.items;
  const auto count = static_cast<std::uint32_t>(code.size());
  const auto key = [&](std::uint32_t i) { return (std::uint64_t{code[i]} << 32) | i; };
  struct Open {
    std::uint32_t item;
    int bit;  // separating it from the next subtree; strictly falling towards the top
  };
  // 64-bit keys separate neighbours at 64 distinct bits at most.
  std::array<Open, 66> stack{};
  int top = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const int bit = i + 1 < count ? std::bit_width(key(i) ^ key(i + 1)) : 65;
    std::uint32_t current = i;
    while (top > 0 && stack[top - 1].bit < bit) {
      const std::uint32_t left = stack[--top].item;
      const glm::vec3 min = glm::min(items[left].min, items[current].min);
      const glm::vec3 max = glm::max(items[left].max, items[current].max);
      const glm::vec3 e = max - min;
      items.push_back({min, max, e.x * e.y + e.y * e.z + e.z * e.x, {left, current}});
      current = static_cast<std::uint32_t>(items.size() - 1);
    }
    stack[top++] = {current, bit};
  }
  return stack[0].item;
}

// A node opens the split with the largest box among its children, starting from its own, until
// it has kWidth; an internal child's node is allocated next to its siblings.
void TriangleBvh::BuildNode(BuildScratch& scratch, std::uint32_t index, std::uint32_t split) {
  const std::vector<BuildScratch::Item>& items = scratch.items;
  const auto leafCount = static_cast<std::uint32_t>(leaves.size());
  std::array<std::uint32_t, kWidth> child{items[split].child[0], items[split].child[1]};
  std::array<float, kWidth> areas{items[child[0]].area, items[child[1]].area};
  int count = 2;
  while (count < kWidth) {
    int widest = 0;
    for (int c = 1; c < count; ++c) widest = areas[c] > areas[widest] ? c : widest;
    if (areas[widest] < 0.0f) break;
    const BuildScratch::Item& open = items[child[widest]];
    child[widest] = open.child[0];
    areas[widest] = items[open.child[0]].area;
    child[count] = open.child[1];
    areas[count++] = items[open.child[1]].area;
  }
  std::array<std::uint32_t, kWidth> ref{};
  for (int c = 0; c < count; ++c) {
    if (child[c] < leafCount) {
      ref[c] = kLeafFlag | child[c];
    } else {
      ref[c] = static_cast<std::uint32_t>(scratch.nodes.size());
      scratch.nodes.emplace_back();
    }
  }
  BuildScratch::WideNode& node = scratch.nodes[index];
  for (int c = 0; c < count; ++c) {
    const BuildScratch::Item& item = items[child[c]];
    node.child[c] = ref[c];
    node.minX[c] = item.min.x;
    node.minY[c] = item.min.y;
    node.minZ[c] = item.min.z;
    node.maxX[c] = item.max.x;
    node.maxY[c] = item.max.y;
    node.maxZ[c] = item.max.z;
  }
  node.count = static_cast<std::uint32_t>(count);
  for (int c = 0; c < count; ++c) {
    if (child[c] >= leafCount) BuildNode(scratch, ref[c], child[c]);
  }
}

// Each node in turn takes the quads its children fill, and its children's references name their
// first quad and count.
void TriangleBvh::PackNodes(BuildScratch& scratch) {
  const std::vector<BuildScratch::WideNode>& wide = scratch.nodes;
  std::vector<std::uint32_t>& first = scratch.firstQuad;
  first.resize(wide.size());
  std::uint32_t total = 0;
  for (std::size_t n = 0; n < wide.size(); ++n) {
    first[n] = total;
    total += (wide[n].count + 3) / 4;
  }
  quads.resize(total);
  for (std::size_t n = 0; n < wide.size(); ++n) {
    const BuildScratch::WideNode& node = wide[n];
    Quad* packed = &quads[first[n]];
    for (std::uint32_t c = 0; c < node.count; ++c) {
      const std::uint32_t child = node.child[c];
      Quad& quad = packed[c / 4];
      const std::uint32_t lane = c % 4;
      quad.child[lane] =
          child & kLeafFlag ? child : (first[child] << kCountBits) | (wide[child].count - 1);
      quad.minX[lane] = node.minX[c];
      quad.minY[lane] = node.minY[c];
      quad.minZ[lane] = node.minZ[c];
      quad.maxX[lane] = node.maxX[c];
      quad.maxY[lane] = node.maxY[c];
      quad.maxZ[lane] = node.maxZ[c];
    }
    // Spare lanes of the last quad get an inverted box and no child; the count masks them out.
    for (std::uint32_t c = node.count; c % 4 != 0; ++c) {
      Quad& quad = packed[c / 4];
      const std::uint32_t lane = c % 4;
      quad.child[lane] = kNoChild;
      quad.minX[lane] = quad.minY[lane] = quad.minZ[lane] = std::numeric_limits<float>::max();
      quad.maxX[lane] = quad.maxY[lane] = quad.maxZ[lane] = -std::numeric_limits<float>::max();
    }
  }
}

glm::vec3 TriangleBvh::BoundsMin() const { return rootMin; }

glm::vec3 TriangleBvh::BoundsMax() const { return rootMax; }

std::size_t TriangleBvh::Bytes() const {
  return sizeof(*this) + quads.capacity() * sizeof(Quad) + leaves.capacity() * sizeof(Leaf);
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
      const Quad* node = current == root ? rootQuads.data() : &quads[current >> kCountBits];
      const int count = ChildCount(current);
      alignas(16) std::array<float, kWidth> enter;
      int hits = ray.Enter(node, QuadsOf(current), best, enter) & ((1 << count) - 1);
      if (hits) {
        // Descend into the nearest child the ray enters; the others wait on the stack, the
        // nearer on top.
        std::array<Pending, kWidth> entered;
        int n = 0;
        while (hits) {
          const int i = std::countr_zero(static_cast<unsigned>(hits));
          hits &= hits - 1;
          Pending p{node[i / 4].child[i % 4], enter[i]};
          int k = n++;
          for (; k > 0 && entered[k - 1].enter < p.enter; --k) entered[k] = entered[k - 1];
          entered[k] = p;
        }
        for (int k = 0; k < n - 1; ++k) {
          const std::uint32_t child = entered[k].child;
          if (child & kLeafFlag) {
            Prefetch(&leaves[child & ~kLeafFlag]);
          } else {
            Prefetch(&quads[child >> kCountBits]);
          }
          stack[top++] = entered[k];
        }
        current = entered[n - 1].child;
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
  hit.triangle = leaf.id[lane];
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
        if (l.id[lane] == kNoTriangle) continue;
        const glm::vec3 a(l.v0[0][lane], l.v0[1][lane], l.v0[2][lane]);
        const glm::vec3 b(l.v1[0][lane], l.v1[1][lane], l.v1[2][lane]);
        const glm::vec3 c(l.v2[0][lane], l.v2[1][lane], l.v2[2][lane]);
        const glm::vec3 d = ClosestPointOnTriangle(centre, a, b, c) - centre;
        if (glm::dot(d, d) <= r2) return true;
      }
      continue;
    }
    const Quad* node = &quads[child >> kCountBits];
    for (int i = 0; i < ChildCount(child); ++i) {
      const Quad& quad = node[i / 4];
      const int lane = i % 4;
      const glm::vec3 min(quad.minX[lane], quad.minY[lane], quad.minZ[lane]);
      const glm::vec3 max(quad.maxX[lane], quad.maxY[lane], quad.maxZ[lane]);
      if (touches(min, max)) stack[top++] = quad.child[lane];
    }
  }
  return false;
}

}  // namespace engine
