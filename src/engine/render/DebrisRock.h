// The small rocks debris fragments are drawn with: irregular low-poly shards about one unit
// across, flat-shaded (each face its own three vertices and normal), so thousands of them cost few
// triangles on a software rasteriser. A fragment a few pixels across takes the speck, whose four
// faces look the same at that size.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

// The rock's faces drawn from shared vertices: each face's normal rides on its last vertex, the
// one a flat varying takes, so a face reads the normal it would from three vertices of its own.
// A software rasteriser shades each shared vertex once instead of three times per face.
struct DebrisRockIndexed {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;  // per vertex: the normal of the face it is the last vertex of
  std::vector<std::uint8_t> indices;  // three per face, in the rock's winding
};

struct DebrisRock {
  std::vector<glm::vec3> positions;  // three per face, wound so cross(b - a, c - a) points out
  std::vector<glm::vec3> normals;    // per vertex, the face's

  int TriangleCount() const { return static_cast<int>(positions.size() / 3); }
  // The same faces from as few shared vertices as the flat normals allow.
  DebrisRockIndexed Indexed() const;
  // The same rock every run.
  static DebrisRock Make();
  // A tetrahedron of uneven faces, the same every run.
  static DebrisRock MakeSpeck();
};

}  // namespace engine
