// What the running game holds, read at one moment: the process's resident memory (from
// /proc/self/status), the allocator's heap in use, the objects the pool holds, the GPU mesh
// copies, and the planet's sample memory. The tour and the soak print one per step, so a curve
// shows which of them grows.
#pragma once

#include <cstddef>
#include <string>

namespace engine {
class Renderer;
}  // namespace engine

namespace crater {

struct MemoryReport {
  std::size_t residentBytes = 0;   // VmRSS; 0 where /proc is not readable
  std::size_t heapBytes = 0;       // malloc's bytes in use, all arenas (the sanitizer's, under it)
  std::size_t heapMappedBytes = 0; // of those, in blocks mapped on their own (0 under the sanitizer)
  int pooled = 0;                  // objects the pool holds, parked or in use
  std::size_t gpuMeshes = 0;       // GPU mesh copies (0 without a renderer)
  std::size_t gpuMeshBytes = 0;
  std::size_t voxelBytes = 0;      // the planet's samples and spare blocks (0 without a planet)

  static MemoryReport Take(const engine::Renderer* renderer);
  // "resident 1480 MB, heap 800 MB (mapped 12 MB), pool 40, GPU meshes 300 (45 MB), voxels 9 MB"
  std::string Describe() const;
};

}  // namespace crater
