/*
 * Holds a chunk either as one uniform value or as a dense block, and a non-null block decides
 * which. MutableData expands to the dense form for writing, and Compact folds it back once all
 * samples are equal. Overloads taking SampleBlocks draw and return blocks there.
 */
#include "voxel/ChunkSamples.h"

#include <algorithm>
#include <cstring>

namespace voxel {

ChunkSamples::ChunkSamples(const ChunkSamples& other)
    : uniformValue(other.uniformValue), denseSigns(other.denseSigns) {
  if (other.dense) {
    dense = std::make_unique_for_overwrite<Sample[]>(kCount);
    std::memcpy(dense.get(), other.dense.get(), kCount);
  }
}

ChunkSamples& ChunkSamples::operator=(const ChunkSamples& other) {
  // The copy is complete before it is moved in, so a failed allocation leaves this object
  // unchanged.
  if (this != &other) *this = ChunkSamples(other);
  return *this;
}

Sample* ChunkSamples::MutableData() {
  // The caller may write samples of either sign, so an earlier sign result no longer holds until
  // the next Fold.
  denseSigns = Signs::Mixed;
  if (!dense) Expand(std::make_unique_for_overwrite<Sample[]>(kCount));
  return dense.get();
}

Sample* ChunkSamples::MutableData(SampleBlocks& blocks) {
  denseSigns = Signs::Mixed;
  if (!dense) Expand(blocks.Take());
  return dense.get();
}

void ChunkSamples::Expand(SampleBlocks::Block block) {
  dense = std::move(block);
  std::memset(dense.get(), static_cast<unsigned char>(uniformValue), kCount);
}

bool ChunkSamples::Compact() { return Fold() != nullptr; }

bool ChunkSamples::Compact(SampleBlocks& blocks) {
  SampleBlocks::Block freed = Fold();
  if (!freed) return false;
  blocks.Give(std::move(freed));
  return true;
}

// Stops as soon as the chunk is known to hold differing samples of both signs, which is where
// most edited chunks end up after a few samples.
SampleBlocks::Block ChunkSamples::Fold() {
  if (!dense) return nullptr;
  const Sample first = dense[0];
  bool equal = true, solid = false, empty = false;
  for (int i = 0; i < kCount && (equal || !(solid && empty)); ++i) {
    equal &= dense[i] == first;
    solid |= IsSolid(dense[i]);
    empty |= !IsSolid(dense[i]);
  }
  // Moving the block out leaves dense null, which switches the chunk to its uniform form.
  if (equal) {
    uniformValue = first;
    return std::move(dense);
  }
  // Unless both signs were seen, the loop ran to the end, so a one-sign result covers every
  // sample.
  denseSigns = solid && empty ? Signs::Mixed : (solid ? Signs::AllSolid : Signs::AllEmpty);
  return nullptr;
}

void ChunkSamples::AssignFrom(const ChunkSamples& other, SampleBlocks& blocks) {
  if (this == &other) return;
  uniformValue = other.uniformValue;
  denseSigns = other.denseSigns;
  if (!other.dense) {
    blocks.Give(std::move(dense));
    return;
  }
  if (!dense) dense = blocks.Take();
  std::memcpy(dense.get(), other.dense.get(), kCount);
}

void ChunkSamples::Reset(SampleBlocks& blocks, Sample value) {
  blocks.Give(std::move(dense));
  uniformValue = value;
  denseSigns = Signs::Mixed;
}

// Compares contents, not storage: a dense block filled with 7 equals a uniform 7.
bool ChunkSamples::operator==(const ChunkSamples& other) const {
  if (!dense && !other.dense) return uniformValue == other.uniformValue;
  for (int i = 0; i < kCount; ++i) {
    const Sample a = dense ? dense[i] : uniformValue;
    const Sample b = other.dense ? other.dense[i] : other.uniformValue;
    if (a != b) return false;
  }
  return true;
}

}  // namespace voxel
