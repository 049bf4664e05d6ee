// The live surface of one chunk: the full mesh rays and strikes meet through its collider, the
// reduced mesh a renderer draws, all three built from the same samples and swapped in together.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/physics/TriangleBvh.h"
#include "voxel/ChunkMesh.h"

namespace voxel {

struct ChunkSurface {
  std::shared_ptr<const ChunkMesh> mesh;                // null when the chunk has no surface
  std::shared_ptr<const ChunkMesh> renderMesh;          // fewer triangles; null exactly when mesh is
  std::shared_ptr<const engine::TriangleBvh> collider;  // null exactly when mesh is
  std::uint64_t version = 0;  // grows every time this chunk's surface is swapped in

  bool Empty() const { return mesh == nullptr; }
};

}  // namespace voxel
