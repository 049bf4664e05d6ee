// A run of a mesh's triangles that lie close together, with the box around them, so that a
// renderer redrawing a small part of the screen can draw only the runs that reach it instead of
// the whole mesh (a software renderer pays for every triangle it is given, on screen or not).
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/NormalCone.h"

namespace engine {

struct MeshCluster {
  std::uint32_t firstIndex = 0;  // into Mesh::indices, a multiple of 3
  std::uint32_t indexCount = 0;
  glm::vec3 boundsMin{0.0f};     // in mesh space
  glm::vec3 boundsMax{0.0f};
  NormalCone cone;               // of its faces, in mesh space

  // Reorders the triangles of `indices` so that those whose centres share a cell of a coarse
  // grid over their box come together, cells in Morton order so that neighbouring runs are
  // neighbours in space, and fills `clusters` with the runs, one per cell that has any, each
  // with the cone of its faces' normals. The triangles themselves, and their winding, do not
  // change. Indices out of range leave everything as it was and `clusters` empty.
  static void Sort(const std::vector<glm::vec3>& positions, std::vector<std::uint32_t>& indices,
                   std::vector<MeshCluster>& clusters);
};

}  // namespace engine
