/*
 * Keeps spare blocks on a stack under one mutex and allocates outside the lock, so a refill on a
 * worker barely delays Take.
 */
#include "voxel/SampleBlocks.h"

#include <utility>

namespace voxel {

SampleBlocks::SampleBlocks(std::size_t targetCount) : target(targetCount), capacity(2 * targetCount) {
  spare.reserve(capacity);
}

SampleBlocks::Block SampleBlocks::Take() {
  {
    std::lock_guard lock(mutex);
    if (!spare.empty()) {
      Block block = std::move(spare.back());
      spare.pop_back();
      return block;
    }
  }
  return std::make_unique_for_overwrite<Sample[]>(kBlockSamples);
}

void SampleBlocks::Give(Block block) {
  if (!block) return;
  std::lock_guard lock(mutex);
  if (spare.size() < capacity) spare.push_back(std::move(block));
  // Otherwise the block is freed here: a restore hands back more than is worth keeping.
}

bool SampleBlocks::WantsRefill() {
  // With a target of 8, five spares are enough and four ask for a refill; the exchange lets one
  // caller win.
  if (Spare() >= target / 2 + 1) return false;
  return !refillPending.exchange(true);
}

void SampleBlocks::Refill() {
  while (true) {
    {
      std::lock_guard lock(mutex);
      if (spare.size() >= target) break;
    }
    Block block = std::make_unique_for_overwrite<Sample[]>(kBlockSamples);
    std::lock_guard lock(mutex);
    // Checked again because Give may have filled the reserve during the unlocked allocation; the
    // surplus block is then freed.
    if (spare.size() >= capacity) break;
    spare.push_back(std::move(block));
  }
  refillPending.store(false);
}

std::size_t SampleBlocks::Spare() const {
  std::lock_guard lock(mutex);
  return spare.size();
}

}  // namespace voxel
