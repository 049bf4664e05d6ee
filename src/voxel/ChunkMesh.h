// The surface of one chunk in the volume's local space: indexed triangles with smooth normals.
// Vertices on a chunk border are computed from the same samples in both chunks, so they match
// bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

namespace voxel {

struct ChunkMesh {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<std::uint32_t> indices;

  bool Empty() const { return indices.empty(); }
  std::size_t TriangleCount() const { return indices.size() / 3; }
  std::size_t Bytes() const {
    return positions.capacity() * sizeof(glm::vec3) + normals.capacity() * sizeof(glm::vec3) +
           indices.capacity() * sizeof(std::uint32_t);
  }
};

}  // namespace voxel
