// The one small rock every debris fragment is drawn with: an irregular low-poly shard about one
// unit across, flat-shaded (each face its own three vertices and normal), so thousands of them
// cost few triangles on a software rasteriser.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

namespace engine {

struct DebrisRock {
  std::vector<glm::vec3> positions;  // three per face, wound so cross(b - a, c - a) points out
  std::vector<glm::vec3> normals;    // per vertex, the face's

  int TriangleCount() const { return static_cast<int>(positions.size() / 3); }
  // The same rock every run.
  static DebrisRock Make();
};

}  // namespace engine
