// The live surface of one chunk: the full mesh rays and strikes meet through its collider and
// the mesh a renderer draws. Mesh and collider are built from the same samples and swapped in
// together, the render mesh with them as the full mesh itself; its reduction replaces it later.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/physics/TriangleBvh.h"
#include "voxel/ChunkMesh.h"

namespace voxel {

struct ChunkSurface {
  std::shared_ptr<const ChunkMesh> mesh;                // null when the chunk has no surface
  std::shared_ptr<const ChunkMesh> renderMesh;          // mesh, then fewer triangles; null exactly when mesh is
  std::shared_ptr<const engine::TriangleBvh> collider;  // null exactly when mesh is
  std::uint64_t version = 0;  // grows every time any of the three is swapped in

  bool Empty() const { return mesh == nullptr; }
  bool Reduced() const { return renderMesh != mesh; }
};

}  // namespace voxel
