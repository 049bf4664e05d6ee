// Spare dense sample arrays for chunks that an edit makes dense. A strike that reaches into a
// chunk for the first time needs one at once, on the main thread; the volume's workers refill
// the reserve ahead of need, so steady play does not allocate them in the frame.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "voxel/VoxelGrid.h"
#include "voxel/VoxelSample.h"

namespace voxel {

class SampleBlocks {
 public:
  using Block = std::unique_ptr<Sample[]>;
  static constexpr std::size_t kBlockSamples = kChunkSize * kChunkSize * kChunkSize;

  // Refills keep `target` blocks ready; up to twice as many returned blocks are kept.
  explicit SampleBlocks(std::size_t target);

  // A spare block (contents undefined), or a fresh one when the reserve is empty.
  Block Take();
  void Give(Block block);
  // True once when the reserve has run low and no refill is pending; the caller then runs
  // Refill (on a worker). Further calls are false until that refill has run.
  bool WantsRefill();
  // Tops the reserve up to its target; safe on any thread.
  void Refill();

  std::size_t Spare() const;
  std::size_t Bytes() const { return Spare() * kBlockSamples * sizeof(Sample); }
  // The most the reserve keeps.
  std::size_t CapacityBytes() const { return capacity * kBlockSamples * sizeof(Sample); }

 private:
  const std::size_t target;
  const std::size_t capacity;
  mutable std::mutex mutex;
  std::vector<Block> spare;  // reserved to capacity, so taking and giving never reallocate
  std::atomic<bool> refillPending{false};
};

}  // namespace voxel
