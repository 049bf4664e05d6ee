/*
 * Keeps each chunk as a shared pristine object plus an own copy that counts only while its
 * modified flag is set. Single samples are read through views, a table of raw pointers and uniform
 * values, so the steps that replace a chunk's samples end in Refresh. An edit takes WritableChunk,
 * writes, reports its box through NoteChanged and can then call CompactChunk; RestorePristine
 * drops the copies and hands back the boxes gathered. Padded copies read the chunk objects
 * themselves rather than the views.
 */
#include "voxel/Volume.h"

#include "voxel/SolidCount.h"

#include <cstring>
#include <type_traits>
#include <unordered_set>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace voxel {
namespace {

// One axis of the overlap between the padded window and a neighbour; three of them make the box
// that CopyPaddedFrom fills.
struct AxisSpan {
  int localBegin;   // first padded-local coordinate covered
  int count;        // samples covered
  int sourceBegin;  // first coordinate inside the neighbour
};

// Which padded-local samples the neighbour at offset -1, 0 or +1 supplies along one axis.
AxisSpan SpanFor(int offset) {
  if (offset < 0) return {-PaddedChunk::kBefore, PaddedChunk::kBefore, kChunkSize - 1};
  if (offset == 0) return {0, kChunkSize, 0};
  return {kChunkSize, PaddedChunk::kSize - PaddedChunk::kBefore - kChunkSize, 0};
}

// Widths of the padding taken from the neighbours before and after a chunk along an axis.
constexpr int kSpanBefore = PaddedChunk::kBefore;
// Both widths are case labels in CopyPaddedFrom, so they must differ from each other and from
// kChunkSize.
constexpr int kSpanAfter = PaddedChunk::kSize - PaddedChunk::kBefore - kChunkSize;

// Enough dense arrays for the chunks a burst of strikes opens up between two refills (~512 KB).
constexpr std::size_t kReserveBlocks = 16;

}  // namespace

// All pristine entries start out sharing one empty chunk object. The views can be filled only in
// the body, because Refresh reads pristine and modified.
Volume::Volume(const VoxelGrid& g)
    : grid(g),
      blocks(kReserveBlocks),
      pristine(g.ChunkCount(), std::make_shared<const ChunkSamples>(kEmpty)),
      own(g.ChunkCount()),
      modified(g.ChunkCount(), 0),
      changed(g.ChunkCount()),
      views(g.ChunkCount()) {
  for (int i = 0; i < grid.ChunkCount(); ++i) Refresh(i);
}

void Volume::InstallPristine(std::vector<std::shared_ptr<const ChunkSamples>> chunks) {
  // The old chunks may be freed here while views still point into them, so nothing may read
  // samples until the loop below has refreshed every entry.
  pristine = std::move(chunks);
  for (int i = 0; i < grid.ChunkCount(); ++i) {
    Release(i);
    Refresh(i);
  }
  for (auto& box : changed) box = {};
  // Counted once the copies are gone and the views are current, when the live state equals the new
  // intact planet.
  pristineSolid = CountSolid(*this);
  solidRemoved = 0;
}

void Volume::Release(int index) {
  if (!modified[index]) return;
  own[index].Reset(blocks);
  // The flag is cleared before Refresh because Chunk chooses its source by it; the other way round
  // the view would stay on the dropped copy.
  modified[index] = 0;
  Refresh(index);
}

void Volume::Refresh(int index) {
  const ChunkSamples& chunk = Chunk(index);
  views[index] = {chunk.Data(), chunk.UniformValue()};
}

// A reference obtained before a chunk's first write stays on the intact samples, so fetch it again
// after WritableChunk to see the edit.
const ChunkSamples& Volume::Chunk(int index) const {
  return modified[index] ? own[index] : *pristine[index];
}

Sample Volume::Get(const glm::ivec3& s) const {
  const glm::ivec3 counts = grid.SampleCounts();
  // Must come before the division, which truncates towards zero: a coordinate of -1 would
  // otherwise land in chunk 0.
  if (s.x < 0 || s.y < 0 || s.z < 0 || s.x >= counts.x || s.y >= counts.y || s.z >= counts.z) {
    return kEmpty;
  }
  const glm::ivec3 chunk = s / kChunkSize;
  const glm::ivec3 local = s - chunk * kChunkSize;
  const ChunkView& view = views[grid.ChunkIndex(chunk)];
  return view.dense ? view.dense[ChunkSamples::Index(local.x, local.y, local.z)] : view.uniform;
}

void Volume::GetCell(const glm::ivec3& base, Sample (&corners)[8]) const {
  const glm::ivec3 counts = grid.SampleCounts();
  // The mask equals a remainder only because kChunkSize is a power of two. Negative bases give a
  // value here too, but the range test below sends them to the slow path.
  const glm::ivec3 local = base & (kChunkSize - 1);
  // The common case: all eight inside one chunk, read with one lookup.
  if (base.x >= 0 && base.y >= 0 && base.z >= 0 && base.x + 1 < counts.x && base.y + 1 < counts.y &&
      base.z + 1 < counts.z && local.x + 1 < kChunkSize && local.y + 1 < kChunkSize &&
      local.z + 1 < kChunkSize) {
    const ChunkView& view = views[grid.ChunkIndex(base / kChunkSize)];
    if (!view.dense) {
      for (Sample& c : corners) c = view.uniform;
      return;
    }
    const Sample* p = view.dense + ChunkSamples::Index(local.x, local.y, local.z);
    constexpr int kY = kChunkSize, kZ = kChunkSize * kChunkSize;
    // Bit 0 of the corner number steps x, bit 1 y and bit 2 z, as in the fallback loop below:
    // corner 5 is kZ + 1, the sample at (1, 0, 1).
    const int offsets[8] = {0, 1, kY, kY + 1, kZ, kZ + 1, kZ + kY, kZ + kY + 1};
    for (int i = 0; i < 8; ++i) corners[i] = p[offsets[i]];
    return;
  }
  // Cells that straddle chunks or the edge of the volume look up each corner separately, and Get
  // supplies empty for those outside.
  for (int i = 0; i < 8; ++i) {
    corners[i] = Get(base + glm::ivec3(i & 1, (i >> 1) & 1, (i >> 2) & 1));
  }
}

void Volume::PrefetchCell(const glm::ivec3& base) const {
#if defined(__SSE2__)
  const glm::ivec3 counts = grid.SampleCounts();
  if (base.x < 0 || base.y < 0 || base.z < 0 || base.x >= counts.x || base.y >= counts.y ||
      base.z >= counts.z) {
    return;
  }
  const ChunkView& view = views[grid.ChunkIndex(base / kChunkSize)];
  // A uniform chunk has no array to load; its value sits in the view just read.
  if (!view.dense) return;
  const glm::ivec3 local = base & (kChunkSize - 1);
  const Sample* p = view.dense + ChunkSamples::Index(local.x, local.y, local.z);
  // The rows of y and y + 1 in the slices of z and z + 1 (a neighbour chunk's are left alone).
  const auto fetch = [](const Sample* row) {
    _mm_prefetch(reinterpret_cast<const char*>(row), _MM_HINT_T0);
  };
  fetch(p);
  if (local.y + 1 < kChunkSize) fetch(p + kChunkSize);
  if (local.z + 1 < kChunkSize) {
    const Sample* q = p + kChunkSize * kChunkSize;
    fetch(q);
    if (local.y + 1 < kChunkSize) fetch(q + kChunkSize);
  }
#else
  (void)base;
#endif
}

Sample* Volume::WritableChunk(int index) {
  if (!modified[index]) {
    own[index].AssignFrom(*pristine[index], blocks);
    modified[index] = 1;
  }
  Sample* data = own[index].MutableData(blocks);
  // Runs on every call, not just the first, since MutableData may also change where the samples
  // live.
  Refresh(index);
  return data;
}

void Volume::NoteChanged(int index, const GridBox& samples) { changed[index].Add(samples); }

// Treat a pointer from WritableChunk as stale after this, since compacting may replace the
// storage. The chunk stays marked as modified even if it ends up uniform.
void Volume::CompactChunk(int index) {
  if (!modified[index]) return;
  own[index].Compact(blocks);
  Refresh(index);
}

int Volume::ModifiedChunkCount() const {
  int n = 0;
  for (const char m : modified) n += m != 0;
  return n;
}

std::vector<GridBox> Volume::RestorePristine() {
  std::vector<GridBox> boxes;
  for (int i = 0; i < grid.ChunkCount(); ++i) {
    if (!modified[i]) continue;
    Release(i);
    // A chunk that was opened for writing but had no change noted is released without yielding a
    // box.
    if (!changed[i].Empty()) boxes.push_back(changed[i]);
    changed[i] = {};
  }
  solidRemoved = 0;
  return boxes;
}

void Volume::CopyPadded(const glm::ivec3& chunk, PaddedChunk& out) const {
  // The explicit reference return type matters: CopyPaddedFrom takes the address of the result,
  // which a chunk returned by value would not allow.
  CopyPaddedFrom(chunk, out, [this](int index) -> const ChunkSamples& { return Chunk(index); });
}

void Volume::CopyPaddedPristine(const glm::ivec3& chunk, PaddedChunk& out) const {
  CopyPaddedFrom(chunk, out, [this](int index) -> const ChunkSamples& { return *pristine[index]; });
}

// Checks the chunk itself and its 26 neighbours. When it returns false, CopyPadded and
// CopyPaddedPristine give the same samples.
bool Volume::NeighbourhoodModified(const glm::ivec3& chunk) const {
  for (int oz = -1; oz <= 1; ++oz) {
    for (int oy = -1; oy <= 1; ++oy) {
      for (int ox = -1; ox <= 1; ++ox) {
        const glm::ivec3 neighbour = chunk + glm::ivec3(ox, oy, oz);
        if (grid.ContainsChunk(neighbour) && modified[grid.ChunkIndex(neighbour)]) return true;
      }
    }
  }
  return false;
}

// Each of the 27 offsets fills its own box of the window and together they cover it, so out needs
// no clearing first. Neighbours beyond the grid are filled with empty.
template <class ChunkOf>
void Volume::CopyPaddedFrom(const glm::ivec3& chunk, PaddedChunk& out, ChunkOf chunkOf) const {
  out.chunk = chunk;
  for (int oz = -1; oz <= 1; ++oz) {
    for (int oy = -1; oy <= 1; ++oy) {
      for (int ox = -1; ox <= 1; ++ox) {
        const glm::ivec3 neighbour = chunk + glm::ivec3(ox, oy, oz);
        const AxisSpan sx = SpanFor(ox), sy = SpanFor(oy), sz = SpanFor(oz);
        const ChunkSamples* source =
            grid.ContainsChunk(neighbour) ? &chunkOf(grid.ChunkIndex(neighbour)) : nullptr;
        const Sample* data = source ? source->Data() : nullptr;
        const Sample fill = source ? source->UniformValue() : kEmpty;
        // An integral_constant argument makes width a compile-time constant inside this lambda,
        // while a plain size_t works as well. It counts samples but is passed on as bytes, which
        // relies on a Sample being one byte.
        const auto copyRows = [&](auto width) {
          for (int z = 0; z < sz.count; ++z) {
            for (int y = 0; y < sy.count; ++y) {
              Sample* dst = &out.samples[PaddedChunk::Index(sx.localBegin, sy.localBegin + y,
                                                            sz.localBegin + z)];
              if (data) {
                std::memcpy(dst,
                            data + ChunkSamples::Index(sx.sourceBegin, sy.sourceBegin + y,
                                                       sz.sourceBegin + z),
                            width);
              } else {
                // The cast keeps the bit pattern of a negative sample: -1 is written as byte 255
                // and reads back as -1.
                std::memset(dst, static_cast<unsigned char>(fill), width);
              }
            }
          }
        };
        // Rows of a known width copy inline rather than through a call per row.
        switch (sx.count) {
          case kSpanBefore: copyRows(std::integral_constant<std::size_t, kSpanBefore>{}); break;
          case kChunkSize: copyRows(std::integral_constant<std::size_t, kChunkSize>{}); break;
          case kSpanAfter: copyRows(std::integral_constant<std::size_t, kSpanAfter>{}); break;
          default: copyRows(static_cast<std::size_t>(sx.count)); break;
        }
      }
    }
  }
}

std::size_t Volume::Bytes() const {
  std::size_t bytes = 0;
  // Several indices may share one pristine object, as they do after construction, so each object
  // is counted once by address.
  std::unordered_set<const ChunkSamples*> seen;
  for (const auto& chunk : pristine) {
    if (seen.insert(chunk.get()).second) bytes += chunk->Bytes();
  }
  for (int i = 0; i < grid.ChunkCount(); ++i) {
    if (modified[i]) bytes += own[i].Bytes();
  }
  return bytes + blocks.Bytes();
}

std::size_t Volume::ChunkArrayBytes() const {
  constexpr std::size_t kArrayBytes = ChunkSamples::kCount * sizeof(Sample);
  std::size_t bytes = 0;
  std::unordered_set<const ChunkSamples*> seen;
  for (const auto& chunk : pristine) {
    // Uniform chunks hold no array and are skipped; a dense one shared by several indices counts
    // once.
    if (!chunk->IsUniform() && seen.insert(chunk.get()).second) bytes += kArrayBytes;
  }
  for (const ChunkSamples& chunk : own) {
    if (!chunk.IsUniform()) bytes += kArrayBytes;
  }
  return bytes;
}

}  // namespace voxel
