// Turns a LineRenderer into triangles: a ribbon through its points that turns its face to the
// camera, with u along the line (0..1 stretched, or world units tiled) and v across it.
#pragma once

#include <glm/glm.hpp>

#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"

namespace engine {

class LineGeometry {
 public:
  // Appends the ribbon to `mesh` (positions, normals, uvs, colours and indices all filled).
  static void Append(const LineRenderer& line, const glm::vec3& cameraPosition, Mesh& mesh);
};

}  // namespace engine
