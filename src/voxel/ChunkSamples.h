// The samples of one 32³ chunk: a dense array, or a single value when every sample is equal
// (chunks wholly inside or outside the planet cost one byte).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "voxel/SampleBlocks.h"
#include "voxel/VoxelGrid.h"
#include "voxel/VoxelSample.h"

namespace voxel {

class ChunkSamples {
 public:
  static constexpr int kCount = kChunkSize * kChunkSize * kChunkSize;

  explicit ChunkSamples(Sample uniform = kEmpty) : uniformValue(uniform) {}
  ChunkSamples(const ChunkSamples& other);
  ChunkSamples& operator=(const ChunkSamples& other);
  ChunkSamples(ChunkSamples&&) noexcept = default;
  ChunkSamples& operator=(ChunkSamples&&) noexcept = default;

  static int Index(int x, int y, int z) { return x + kChunkSize * (y + kChunkSize * z); }

  bool IsUniform() const { return dense == nullptr; }
  Sample UniformValue() const { return uniformValue; }
  Sample Get(int x, int y, int z) const { return dense ? dense[Index(x, y, z)] : uniformValue; }
  // Null while uniform.
  const Sample* Data() const { return dense.get(); }
  // Expands a uniform chunk to a dense one.
  Sample* MutableData();
  Sample* MutableData(SampleBlocks& blocks);  // the dense array comes from the reserve
  // Folds a dense chunk whose samples are all equal back to one value; true when it folded.
  bool Compact();
  bool Compact(SampleBlocks& blocks);  // the freed array goes back to the reserve
  // Becomes a copy of `other`, its dense array (if any) from the reserve.
  void AssignFrom(const ChunkSamples& other, SampleBlocks& blocks);
  // Becomes uniformly `value`, handing its dense array back to the reserve.
  void Reset(SampleBlocks& blocks, Sample value = kEmpty);
  // Whether every sample is solid, every one empty, or both kinds occur; known for uniform
  // chunks and for dense ones since their last Compact(), Mixed otherwise.
  enum class Signs : std::uint8_t { AllEmpty, AllSolid, Mixed };
  Signs SignSummary() const {
    return dense ? denseSigns : (IsSolid(uniformValue) ? Signs::AllSolid : Signs::AllEmpty);
  }

  std::size_t Bytes() const { return sizeof(*this) + (dense ? kCount : 0); }
  bool operator==(const ChunkSamples& other) const;

 private:
  void Expand(SampleBlocks::Block block);
  // The fold itself; a folded chunk's array is handed out rather than freed.
  SampleBlocks::Block Fold();

  std::unique_ptr<Sample[]> dense;
  Sample uniformValue;
  Signs denseSigns = Signs::Mixed;
};

}  // namespace voxel
