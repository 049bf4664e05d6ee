#include "voxel/Volume.h"

#include <cstring>
#include <unordered_set>

namespace voxel {
namespace {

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

// Enough dense arrays for the chunks a burst of strikes opens up between two refills (~512 KB).
constexpr std::size_t kReserveBlocks = 16;

}  // namespace

Volume::Volume(const VoxelGrid& g)
    : grid(g),
      blocks(kReserveBlocks),
      pristine(g.ChunkCount(), std::make_shared<const ChunkSamples>(kEmpty)),
      own(g.ChunkCount()),
      modified(g.ChunkCount(), 0),
      changed(g.ChunkCount()) {}

void Volume::InstallPristine(std::vector<std::shared_ptr<const ChunkSamples>> chunks) {
  pristine = std::move(chunks);
  for (int i = 0; i < grid.ChunkCount(); ++i) Release(i);
  for (auto& box : changed) box = {};
}

void Volume::Release(int index) {
  if (!modified[index]) return;
  own[index].Reset(blocks);
  modified[index] = 0;
}

const ChunkSamples& Volume::Chunk(int index) const {
  return modified[index] ? own[index] : *pristine[index];
}

Sample Volume::Get(const glm::ivec3& s) const {
  const glm::ivec3 counts = grid.SampleCounts();
  if (s.x < 0 || s.y < 0 || s.z < 0 || s.x >= counts.x || s.y >= counts.y || s.z >= counts.z) {
    return kEmpty;
  }
  const glm::ivec3 chunk = s / kChunkSize;
  const glm::ivec3 local = s - chunk * kChunkSize;
  return Chunk(grid.ChunkIndex(chunk)).Get(local.x, local.y, local.z);
}

Sample* Volume::WritableChunk(int index) {
  if (!modified[index]) {
    own[index].AssignFrom(*pristine[index], blocks);
    modified[index] = 1;
  }
  return own[index].MutableData(blocks);
}

void Volume::NoteChanged(int index, const GridBox& samples) { changed[index].Add(samples); }

void Volume::CompactChunk(int index) {
  if (modified[index]) own[index].Compact(blocks);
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
    if (!changed[i].Empty()) boxes.push_back(changed[i]);
    changed[i] = {};
  }
  return boxes;
}

void Volume::CopyPadded(const glm::ivec3& chunk, PaddedChunk& out) const {
  out.chunk = chunk;
  for (int oz = -1; oz <= 1; ++oz) {
    for (int oy = -1; oy <= 1; ++oy) {
      for (int ox = -1; ox <= 1; ++ox) {
        const glm::ivec3 neighbour = chunk + glm::ivec3(ox, oy, oz);
        const AxisSpan sx = SpanFor(ox), sy = SpanFor(oy), sz = SpanFor(oz);
        const ChunkSamples* source =
            grid.ContainsChunk(neighbour) ? &Chunk(grid.ChunkIndex(neighbour)) : nullptr;
        const Sample* data = source ? source->Data() : nullptr;
        const Sample fill = source ? source->UniformValue() : kEmpty;
        for (int z = 0; z < sz.count; ++z) {
          for (int y = 0; y < sy.count; ++y) {
            Sample* dst = &out.samples[PaddedChunk::Index(sx.localBegin, sy.localBegin + y,
                                                          sz.localBegin + z)];
            if (data) {
              std::memcpy(dst,
                          data + ChunkSamples::Index(sx.sourceBegin, sy.sourceBegin + y,
                                                     sz.sourceBegin + z),
                          sx.count);
            } else {
              std::memset(dst, static_cast<unsigned char>(fill), sx.count);
            }
          }
        }
      }
    }
  }
}

std::size_t Volume::Bytes() const {
  std::size_t bytes = 0;
  std::unordered_set<const ChunkSamples*> seen;
  for (const auto& chunk : pristine) {
    if (seen.insert(chunk.get()).second) bytes += chunk->Bytes();
  }
  for (int i = 0; i < grid.ChunkCount(); ++i) {
    if (modified[i]) bytes += own[i].Bytes();
  }
  return bytes + blocks.Bytes();
}

}  // namespace voxel
