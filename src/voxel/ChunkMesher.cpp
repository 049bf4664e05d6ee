/*
 * Extracts a chunk's surface with marching cubes, packing the signs of each sample row into one
 * word so that a whole row is tested at once. Run packs the rows, counts the sign changes to size
 * the arrays, makes one vertex per crossed edge, then emits triangles that look those vertices up.
 * The lookup table in the per-thread scratch links the last two steps, so the vertices have to
 * come first. Build sorts the finished triangles into clusters.
 */
#include "voxel/ChunkMesher.h"

#include <array>
#include <bit>
#include <cstdint>
#include <glm/geometric.hpp>
#include <vector>

#include "voxel/MarchingCubesTable.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace voxel {
namespace {

constexpr int kSpan = kChunkSize + 1;  // samples per axis that carry vertices: 0 .. 32
constexpr int kRows = PaddedChunk::kSize;
// Low 32 bits, one per cell of a row; the mask below has 33, one per vertex-carrying sample.
constexpr std::uint64_t kCellBits = (std::uint64_t{1} << kChunkSize) - 1;
constexpr std::uint64_t kSpanBits = (std::uint64_t{1} << kSpan) - 1;
constexpr std::array<int, 3> kStride = {1, PaddedChunk::kRow, PaddedChunk::kSlice};

// Per-thread scratch, reused by every chunk a thread meshes.
struct Scratch {
  std::array<std::uint64_t, kRows * kRows> rows{};  // bit x: padded sample x of the row is solid
  // Three slots per sample, one for each axis. It is not cleared between chunks: a cell looks up
  // crossed edges only, and MakeVertices has just written those.
  std::vector<std::uint32_t> vertexOf = std::vector<std::uint32_t>(kSpan * kSpan * kSpan * 3);
};

// Bit count without relying on a popcount instruction in the baseline target.
int CountBits(std::uint64_t v) {
  // Sums bits in pairs, then nibbles, then bytes; the multiplication gathers the eight byte counts
  // in the top byte.
  v = v - ((v >> 1) & 0x5555555555555555ull);
  v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int>((v * 0x0101010101010101ull) >> 56);
}

std::uint64_t RowSigns(const Sample* row) {
#if defined(__SSE2__)
  // The mask takes the top bit of each byte, so this path relies on solid samples being the
  // negative ones. It covers 32 samples and the loop below adds the rest.
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16));
  std::uint64_t bits = static_cast<std::uint32_t>(_mm_movemask_epi8(a)) |
                       (std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(b))} << 16);
  for (int x = 32; x < kRows; ++x) bits |= std::uint64_t{IsSolid(row[x])} << x;
#else
  std::uint64_t bits = 0;
  for (int x = 0; x < kRows; ++x) bits |= std::uint64_t{IsSolid(row[x])} << x;
#endif
  return bits;
}

// Row of local (y, z) with bit x meaning local sample x (padding shifted away).
std::uint64_t Row(const Scratch& scratch, int y, int z) {
  return scratch.rows[(y + PaddedChunk::kBefore) + kRows * (z + PaddedChunk::kBefore)] >> 1;
}

// Gives back the storage of a finished array when more than an eighth of it is unused.
template <typename T>
void ShrinkSpare(std::vector<T>& values) {
  if (values.capacity() - values.size() > values.size() / 8) values.shrink_to_fit();
}

// Linear in x, y and z, so the slot of a cell plus the slot of an offset is the slot of the
// shifted sample.
int VertexSlot(int x, int y, int z) { return ((z * kSpan + y) * kSpan + x) * 3; }

// Distance from a cell's base slot to the slot of each of its 12 edges. An edge along x that
// starts at (0, 1, 0) has delta 33 * 3 = 99.
struct EdgeDeltas {
  std::array<int, 12> delta{};
  EdgeDeltas() {
    for (int e = 0; e < 12; ++e) {
      const glm::ivec3 o = MarchingCubesTable::EdgeOrigin(e);
      delta[e] = VertexSlot(o.x, o.y, o.z) + MarchingCubesTable::EdgeAxis(e);
    }
  }
};

class Builder {
 public:
  Builder(const PaddedChunk& source, const PaddedChunk* intact, const VoxelGrid& volumeGrid, ChunkMesh& mesh,
          Scratch& buffers)
      : input(source),
        pristine(intact),
        grid(volumeGrid),
        out(mesh),
        scratch(buffers),
        origin(source.chunk * kChunkSize) {}

  void Run() {
    out.positions.clear();
    out.normals.clear();
    out.interior.clear();
    out.indices.clear();
    for (int z = 0; z < kRows; ++z) {
      for (int y = 0; y < kRows; ++y) {
        scratch.rows[y + kRows * z] =
            RowSigns(&input.samples[y * PaddedChunk::kRow + z * PaddedChunk::kSlice]);
      }
    }
    const std::size_t crossings = CountCrossings();
    // The arrays were cleared above, so a chunk without a sign change yields an empty mesh.
    if (crossings == 0) return;
    // Has to be read before the reserves below, which make the capacity nonzero.
    const bool fresh = out.positions.capacity() == 0;
    // The centres of fanned cells come on top of the crossings; they are rarely more than a
    // hundredth of them, so this margin spares the arrays a doubling.
    const std::size_t vertices = crossings + crossings / 64 + 4;
    out.positions.reserve(vertices);
    out.normals.reserve(vertices);
    if (pristine) out.interior.reserve(vertices);
    // An estimate: a triangle surface has about two triangles, hence six indices, per vertex.
    out.indices.reserve(crossings * 6);
    MakeVertices();
    MakeTriangles();
    // A fresh mesh is kept as long as its surface is live: storage that ended up well beyond
    // what it holds is given back. A mesh built into again keeps its room for the next build.
    if (!fresh) return;
    ShrinkSpare(out.positions);
    ShrinkSpare(out.normals);
    ShrinkSpare(out.interior);
    ShrinkSpare(out.indices);
  }

 private:
  // Uses the same masks as MakeVertices, so the count equals the number of edge vertices made
  // there; change both together.
  std::size_t CountCrossings() const {
    std::size_t n = 0;
    for (int z = 0; z < kSpan; ++z) {
      for (int y = 0; y < kSpan; ++y) {
        const std::uint64_t r = Row(scratch, y, z);
        // Bit x is set where samples x and x + 1 differ in sign: a row of 0110 gives 0101,
        // crossings on the edges starting at 0 and 2.
        n += CountBits((r ^ (r >> 1)) & kCellBits);
        if (y < kChunkSize) n += CountBits((r ^ Row(scratch, y + 1, z)) & kSpanBits);
        if (z < kChunkSize) n += CountBits((r ^ Row(scratch, y, z + 1)) & kSpanBits);
      }
    }
    return n;
  }

  void MakeVertices() {
    for (int z = 0; z < kSpan; ++z) {
      for (int y = 0; y < kSpan; ++y) {
        const std::uint64_t r = Row(scratch, y, z);
        EdgesAlong(0, (r ^ (r >> 1)) & kCellBits, y, z);
        if (y < kChunkSize) EdgesAlong(1, (r ^ Row(scratch, y + 1, z)) & kSpanBits, y, z);
        if (z < kChunkSize) EdgesAlong(2, (r ^ Row(scratch, y, z + 1)) & kSpanBits, y, z);
      }
    }
  }

  void EdgesAlong(int axis, std::uint64_t bits, int y, int z) {
    while (bits) {
      const int x = std::countr_zero(bits);
      // Clears the lowest set bit, so the loop runs once per crossed edge.
      bits &= bits - 1;
      scratch.vertexOf[VertexSlot(x, y, z) + axis] =
          static_cast<std::uint32_t>(out.positions.size());
      AddVertex(glm::ivec3(x, y, z), axis);
    }
  }

  // Central differences, left unscaled because the normal is normalised later. At sample 0 or 32
  // this reads one sample beyond the span, which the padding supplies.
  glm::vec3 Gradient(int i) const {
    const Sample* s = input.samples.data();
    return {static_cast<float>(s[i + kStride[0]] - s[i - kStride[0]]),
            static_cast<float>(s[i + kStride[1]] - s[i - kStride[1]]),
            static_cast<float>(s[i + kStride[2]] - s[i - kStride[2]])};
  }

  void AddVertex(const glm::ivec3& local, int axis) {
    const int i0 = PaddedChunk::Index(local.x, local.y, local.z);
    const int i1 = i0 + kStride[axis];
    const float v0 = IsoValue(input.samples[i0]), v1 = IsoValue(input.samples[i1]);
    // Where the straight line from v0 to v1 reaches zero: -30 and 10 give -30 / -40 = 0.75 of the
    // way along the edge.
    const float t = v0 / (v0 - v1);
    glm::vec3 p(origin + local);
    p[axis] += t;
    out.positions.push_back(grid.FromSampleSpace(p));
    const glm::vec3 g0 = Gradient(i0), g1 = Gradient(i1);
    glm::vec3 n = g0 + t * (g1 - g0);
    const float length = glm::length(n);
    if (length > 0.0f) {
      n /= length;
    } else {
      // The gradients cancel out, so the normal follows the edge from its solid end to its empty
      // one.
      n = glm::vec3(0.0f);
      n[axis] = v1 > v0 ? 1.0f : -1.0f;
    }
    out.normals.push_back(n);
    if (pristine) {
      const float p0 = IsoValue(pristine->samples[i0]), p1 = IsoValue(pristine->samples[i1]);
      // The intact field is read at the same point of the edge: -20 and -4 at t = 0.5 give -12,
      // which is below -8 and marks the vertex.
      out.interior.push_back(p0 + t * (p1 - p0) < -ChunkMesher::kInteriorSteps ? 1 : 0);
    }
  }

  void MakeTriangles() {
    static const EdgeDeltas deltas;
    const MarchingCubesTable& table = MarchingCubesTable::Get();
    for (int z = 0; z < kChunkSize; ++z) {
      for (int y = 0; y < kChunkSize; ++y) {
        const std::uint64_t r00 = Row(scratch, y, z), r10 = Row(scratch, y + 1, z);
        const std::uint64_t r01 = Row(scratch, y, z + 1), r11 = Row(scratch, y + 1, z + 1);
        const std::uint64_t all = r00 & r10 & r01 & r11, any = r00 | r10 | r01 | r11;
        // Drops cells whose eight corners are all solid or all empty, as no surface passes through
        // them.
        std::uint64_t active = ~((all & (all >> 1)) | (~any & (~any >> 1))) & kCellBits;
        while (active) {
          const int x = std::countr_zero(active);
          active &= active - 1;
          // Corner (x, y, z) of the cell becomes bit x + 2y + 4z, the order the table's cases must
          // use. A lone solid corner at (1, 0, 1) gives case 32.
          const int signs = static_cast<int>(((r00 >> x) & 3) | (((r10 >> x) & 3) << 2) |
                                             (((r01 >> x) & 3) << 4) | (((r11 >> x) & 3) << 6));
          EmitCell(table.ForCase(signs), VertexSlot(x, y, z), deltas);
        }
      }
    }
  }

  void EmitCell(const MarchingCubesTable::Case& c, int base, const EdgeDeltas& deltas) {
    for (int i = 0; i < 3 * c.triangleCount; ++i) {
      out.indices.push_back(scratch.vertexOf[base + deltas.delta[c.triangles[i]]]);
    }
    for (int f = 0; f < c.fanCount; ++f) EmitFan(c.fans[f], base, deltas);
  }

  // Closes a ring of edge vertices with an added middle vertex, one triangle per ring edge. A ring
  // of six gives six triangles, the last joining corners 5 and 0.
  void EmitFan(const MarchingCubesTable::FanCycle& fan, int base, const EdgeDeltas& deltas) {
    std::array<std::uint32_t, 12> ring{};
    glm::vec3 centre(0.0f), normal(0.0f);
    int interior = 0;
    for (int i = 0; i < fan.length; ++i) {
      ring[i] = scratch.vertexOf[base + deltas.delta[fan.edges[i]]];
      centre += out.positions[ring[i]];
      normal += out.normals[ring[i]];
      if (pristine) interior += out.interior[ring[i]];
    }
    const auto middle = static_cast<std::uint32_t>(out.positions.size());
    out.positions.push_back(centre / static_cast<float>(fan.length));
    const float length = glm::length(normal);
    // Corner normals that cancel out have no direction, so the first corner's normal stands in.
    out.normals.push_back(length > 0.0f ? normal / length : out.normals[ring[0]]);
    // The middle of a ring follows the majority of its corners.
    if (pristine) out.interior.push_back(2 * interior > fan.length ? 1 : 0);
    for (int i = 0; i < fan.length; ++i) {
      out.indices.push_back(middle);
      out.indices.push_back(ring[i]);
      out.indices.push_back(ring[(i + 1) % fan.length]);
    }
  }

  const PaddedChunk& input;
  const PaddedChunk* pristine;
  const VoxelGrid& grid;
  ChunkMesh& out;
  Scratch& scratch;
  glm::ivec3 origin;
};

}  // namespace

void ChunkMesher::Build(const PaddedChunk& input, const VoxelGrid& grid, ChunkMesh& out) {
  Build(input, nullptr, grid, out);
}

void ChunkMesher::Build(const PaddedChunk& input, const PaddedChunk* pristine, const VoxelGrid& grid,
                        ChunkMesh& out) {
  // One per thread, so concurrent builds do not share it and its tables are allocated once per
  // thread.
  static thread_local Scratch scratch;
  Builder(input, pristine, grid, out, scratch).Run();
  engine::MeshCluster::Sort(out.positions, out.indices, out.clusters);
}

}  // namespace voxel
