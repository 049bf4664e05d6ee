// The surface of one chunk in the volume's local space: indexed triangles with smooth normals.
// Vertices on a chunk border are computed from the same samples in both chunks, so they match
// bit for bit. It is an engine mesh, so the chunk's renderer draws the very mesh a worker built.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/render/Mesh.h"

namespace voxel {

struct ChunkMesh : engine::Mesh {
  bool Empty() const { return indices.empty(); }
  std::size_t Bytes() const {
    return positions.capacity() * sizeof(glm::vec3) + normals.capacity() * sizeof(glm::vec3) +
           interior.capacity() + indices.capacity() * sizeof(std::uint32_t) +
           clusters.capacity() * sizeof(engine::MeshCluster);
  }
};

}  // namespace voxel
