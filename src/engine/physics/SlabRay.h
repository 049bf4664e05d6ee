// A ray tested against the child boxes of a tree node together, four at a time (SSE), for the
// trees that lead queries to triangles and to chunks. A node holds its children's bounds as
// arrays (minX[i] ... maxZ[i], a multiple of four of them), or as a run of quads of four.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <limits>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include <glm/glm.hpp>

namespace engine {

// A ray prepared for testing the child boxes of a node together, four at a time.
class SlabRay {
 public:
  // Slab exits are stretched by a few ulps so rounding never lets a ray slip between two boxes
  // that share a face, edge or corner.
  static constexpr float kRobustExit = 1.0f + 4.0f * std::numeric_limits<float>::epsilon();

  SlabRay(const glm::vec3& origin, const glm::vec3& inverse) {
    for (int a = 0; a < 3; ++a) {
      inv[a] = inverse[a];
      start[a] = origin[a];
    }
  }

  // Bit i set when child i is entered within [0, limit]; enter[i] is its entry distance.
  template <typename Node, std::size_t Width>
  int Enter(const Node& node, float limit, std::array<float, Width>& enter) const {
    static_assert(Width % 4 == 0);
    int hits = 0;
    for (std::size_t g = 0; g < Width; g += 4) {
      hits |= EnterFour(std::data(node.minX) + g, std::data(node.minY) + g, std::data(node.minZ) + g,
                        std::data(node.maxX) + g, std::data(node.maxY) + g, std::data(node.maxZ) + g, limit,
                        enter.data() + g)
              << g;
    }
    return hits;
  }

  // The same for a node kept as a run of quads, each with the boxes of four children side by
  // side (minX[4] ... maxZ[4]): child i is lane i % 4 of quad i / 4.
  template <typename Quad, std::size_t Width>
  int Enter(const Quad* quads, int quadCount, float limit, std::array<float, Width>& enter) const {
    int hits = 0;
    for (int q = 0; q < quadCount; ++q) {
      const Quad& quad = quads[q];
      hits |= EnterFour(quad.minX, quad.minY, quad.minZ, quad.maxX, quad.maxY, quad.maxZ, limit,
                        enter.data() + 4 * q)
              << (4 * q);
    }
    return hits;
  }

 private:
  // Four boxes from their bounds' arrays: bit k set when box k is entered, enter[k] its distance.
  int EnterFour(const float* minX, const float* minY, const float* minZ, const float* maxX,
                const float* maxY, const float* maxZ, float limit, float* enter) const {
#if defined(__SSE2__)
    const __m128 ix = _mm_set1_ps(inv[0]), iy = _mm_set1_ps(inv[1]), iz = _mm_set1_ps(inv[2]);
    const __m128 ox = _mm_set1_ps(start[0]), oy = _mm_set1_ps(start[1]);
    const __m128 oz = _mm_set1_ps(start[2]);
    const __m128 x0 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(minX), ox), ix);
    const __m128 x1 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(maxX), ox), ix);
    const __m128 y0 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(minY), oy), iy);
    const __m128 y1 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(maxY), oy), iy);
    const __m128 z0 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(minZ), oz), iz);
    const __m128 z1 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(maxZ), oz), iz);
    const __m128 near = _mm_max_ps(_mm_max_ps(_mm_min_ps(x0, x1), _mm_min_ps(y0, y1)),
                                   _mm_max_ps(_mm_min_ps(z0, z1), _mm_setzero_ps()));
    const __m128 far = _mm_min_ps(
        _mm_mul_ps(_mm_min_ps(_mm_min_ps(_mm_max_ps(x0, x1), _mm_max_ps(y0, y1)), _mm_max_ps(z0, z1)),
                   _mm_set1_ps(kRobustExit)),
        _mm_set1_ps(limit));
    _mm_storeu_ps(enter, near);
    return _mm_movemask_ps(_mm_cmple_ps(near, far));
#else
    int hits = 0;
    for (int i = 0; i < 4; ++i) {
      const float x0 = (minX[i] - start[0]) * inv[0], x1 = (maxX[i] - start[0]) * inv[0];
      const float y0 = (minY[i] - start[1]) * inv[1], y1 = (maxY[i] - start[1]) * inv[1];
      const float z0 = (minZ[i] - start[2]) * inv[2], z1 = (maxZ[i] - start[2]) * inv[2];
      const float near =
          std::max(std::max(std::min(x0, x1), std::min(y0, y1)), std::max(std::min(z0, z1), 0.0f));
      const float far = std::min(
          std::min(std::min(std::max(x0, x1), std::max(y0, y1)), std::max(z0, z1)) * kRobustExit,
          limit);
      enter[i] = near;
      hits |= (near <= far) << i;
    }
    return hits;
#endif
  }

  float inv[3];
  float start[3];
};

}  // namespace engine
