#include "voxel/SolidCount.h"

#include "voxel/Volume.h"

namespace voxel {

std::int64_t CountSolid(const ChunkSamples& chunk) {
  if (chunk.IsUniform()) return IsSolid(chunk.UniformValue()) ? ChunkSamples::kCount : 0;
  const Sample* data = chunk.Data();
  // Sums of bytes, so the compiler keeps the loop in vector registers.
  std::int64_t total = 0;
  for (int start = 0; start < ChunkSamples::kCount; start += 256) {
    std::uint32_t part = 0;
    for (int i = start; i < start + 256; ++i) part += static_cast<std::uint8_t>(data[i]) >> 7;
    total += part;
  }
  return total;
}

std::int64_t CountSolid(const Volume& volume) {
  std::int64_t total = 0;
  for (int i = 0; i < volume.Grid().ChunkCount(); ++i) total += CountSolid(volume.Chunk(i));
  return total;
}

}  // namespace voxel
