/*
 * Gathers memory figures from the operating system, the allocator, the object pool, the renderer
 * and the planet into one plain struct, and formats them as a line of text. The sources are read
 * one after another, not as one atomic snapshot. A source that is absent leaves its field at zero.
 */
#include "crater/MemoryReport.h"

#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of bytes its allocator has handed out (its allocator interface).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/render/Renderer.h"
#include "game/BattleProbe.h"
#include "util/PoolManager.h"
#include "voxel/VoxelVolume.h"

namespace crater {
namespace {

// Drops the six characters of the label and lets the stream skip the blanks: "VmRSS: 1480 kB"
// reads 1480 and returns 1515520 bytes. Returns 0 if the file or the line is missing.
std::size_t ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) != 0) continue;
    std::istringstream fields(line.substr(6));
    std::size_t kilobytes = 0;
    fields >> kilobytes;
    return kilobytes * 1024;
  }
  return 0;
}

std::string Megabytes(std::size_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

}  // namespace

MemoryReport MemoryReport::Take(const engine::Renderer* renderer) {
  MemoryReport report;
  report.residentBytes = ResidentBytes();
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's allocator replaces malloc's, and keeps its own count.
  report.heapBytes = __sanitizer_get_current_allocated_bytes();
#else
  // glibc counts separately mapped blocks outside uordblks, so they are added: 788 MB in arenas
  // and 12 MB mapped make 800 MB of heap, with 12 MB also shown as mapped.
  const struct mallinfo2 heap = mallinfo2();
  report.heapBytes = heap.uordblks + heap.hblkhd;
  report.heapMappedBytes = heap.hblkhd;
#endif
  report.pooled = PoolManager::Instance().HeldCount();
  if (renderer) {
    report.gpuMeshes = renderer->MeshCache().Size();
    report.gpuMeshBytes = renderer->MeshCache().BufferBytes();
  }
  if (voxel::VoxelVolume* volume = BattleProbe::PlanetVolume()) report.voxelBytes = volume->Volume().Samples().Bytes();
  return report;
}

std::string MemoryReport::Describe() const {
  return "resident " + Megabytes(residentBytes) + ", heap " + Megabytes(heapBytes) + " (mapped " +
         Megabytes(heapMappedBytes) + "), pool " + std::to_string(pooled) + ", GPU meshes " +
         std::to_string(gpuMeshes) + " (" + Megabytes(gpuMeshBytes) + "), voxels " + Megabytes(voxelBytes);
}

}  // namespace crater
