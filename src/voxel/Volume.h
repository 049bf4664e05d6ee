// The planet's live samples over a chunk grid, next to the intact planet they started from.
// Live chunks share the intact one until their first write; a restore drops the copies. Dense
// arrays for written chunks come from a reserve that the owner refills off the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "voxel/ChunkSamples.h"
#include "voxel/GridBox.h"
#include "voxel/PaddedChunk.h"
#include "voxel/SampleBlocks.h"
#include "voxel/VoxelGrid.h"

namespace voxel {

class Volume {
 public:
  explicit Volume(const VoxelGrid& grid);

  const VoxelGrid& Grid() const { return grid; }

  // Makes the chunks (one per chunk index) the intact planet and the live state.
  void InstallPristine(std::vector<std::shared_ptr<const ChunkSamples>> chunks);
  const ChunkSamples& Chunk(int index) const;
  const ChunkSamples& PristineChunk(int index) const { return *pristine[index]; }
  // Samples outside the volume read as empty.
  Sample Get(const glm::ivec3& sample) const;
  // The eight samples at base + (x, y, z) for x, y, z in {0, 1}, x fastest; outside reads empty.
  void GetCell(const glm::ivec3& base, Sample (&corners)[8]) const;
  // Starts loading the memory GetCell(base) will read, so a query can overlap it with other work.
  void PrefetchCell(const glm::ivec3& base) const;

  // Copy-on-write access for an edit of the chunk.
  Sample* WritableChunk(int index);
  // Records samples (global coordinates, inside the chunk) an edit changed.
  void NoteChanged(int index, const GridBox& samples);
  void CompactChunk(int index);
  bool IsModified(int index) const { return modified[index] != 0; }
  int ModifiedChunkCount() const;

  // Returns every modified chunk to the intact planet; yields the sample boxes that had changed.
  std::vector<GridBox> RestorePristine();

  // Solid samples of the intact planet, and how many fewer the live state holds (negative when
  // edits added rock), kept from the edits: an edit reports its own change.
  std::int64_t PristineSolid() const { return pristineSolid; }
  std::int64_t SolidRemoved() const { return solidRemoved; }
  void NoteSolidRemoved(std::int64_t samples) { solidRemoved += samples; }

  void CopyPadded(const glm::ivec3& chunk, PaddedChunk& out) const;
  // The same window of the intact planet.
  void CopyPaddedPristine(const glm::ivec3& chunk, PaddedChunk& out) const;
  // Whether the chunk or one of the neighbours its padded copy reads has been written.
  bool NeighbourhoodModified(const glm::ivec3& chunk) const;
  std::size_t Bytes() const;
  // Bytes of the dense arrays the chunks hold, the intact planet's and the live copies' (written
  // or not), the reserve's left out: after a restore, the intact planet's alone.
  std::size_t ChunkArrayBytes() const;

  // The reserve of dense arrays; run Refill on a worker when WantsRefill says so.
  SampleBlocks& Blocks() { return blocks; }
  const SampleBlocks& Blocks() const { return blocks; }

 private:
  void Release(int index);
  // Brings the chunk's entry in `views` up to date after its samples were replaced.
  void Refresh(int index);
  template <class ChunkOf>
  void CopyPaddedFrom(const glm::ivec3& chunk, PaddedChunk& out, ChunkOf chunkOf) const;

  // What a sample lookup needs of each live chunk, side by side, so a point query reads one
  // small entry and then the samples (rather than the chunk's pointer, object and array).
  struct ChunkView {
    const Sample* dense;  // null when uniform
    Sample uniform;
  };

  VoxelGrid grid;
  SampleBlocks blocks;
  std::vector<std::shared_ptr<const ChunkSamples>> pristine;
  std::vector<ChunkSamples> own;  // meaningful where `modified` is set
  std::vector<char> modified;
  std::vector<GridBox> changed;
  std::vector<ChunkView> views;
  std::int64_t pristineSolid = 0;
  std::int64_t solidRemoved = 0;
};

}  // namespace voxel
