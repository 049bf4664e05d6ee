// The live surface of one chunk: the full mesh rays and strikes meet through its collider and
// the mesh a renderer draws. Mesh and collider are built from the same samples and swapped in
// together, the render mesh with them as the full mesh itself; its reduction replaces it later.
// Once reduced, the full mesh is let go unless the volume keeps full meshes (for drawing them):
// the collider holds everything rays and strikes need.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/physics/TriangleBvh.h"
#include "voxel/ChunkMesh.h"

namespace voxel {

struct ChunkSurface {
  std::shared_ptr<const ChunkMesh> mesh;        // null when the chunk has no surface, or once let go
  std::shared_ptr<const ChunkMesh> renderMesh;  // mesh, then fewer triangles; null exactly when collider is
  std::shared_ptr<const engine::TriangleBvh> collider;  // null when the chunk has no surface
  std::uint64_t fullMeshId = 0;  // the full mesh's, kept when it is let go; 0 without a surface
  std::size_t fullTriangles = 0;
  std::uint64_t version = 0;  // grows every time any of the three is swapped in

  bool Empty() const { return collider == nullptr; }
  bool Reduced() const { return renderMesh != mesh; }
};

}  // namespace voxel
