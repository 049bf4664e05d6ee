// Triangle geometry kept on the CPU: positions with optional normals, uvs and colours (each
// empty or one per position) and triangle indices. The renderer uploads it on first draw and
// again whenever `version` changes, so call MarkChanged() after editing.
// Triangles wind so that cross(b - a, c - a) points outward; faces are drawn from both sides.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Mesh {
 public:
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<glm::vec4> colors;
  std::vector<std::uint32_t> indices;
  std::uint32_t version = 1;

  // Unique for the run; GPU caches are keyed by it.
  std::uint64_t Id() const { return id; }
  void MarkChanged();
  void Clear();
  // Smooth normals from the triangles (area weighted).
  void RecalculateNormals();
  // Bounding sphere of the positions in mesh space; kept up to date by MarkChanged.
  glm::vec3 BoundsCenter() const { return boundsCenter; }
  float BoundsRadius() const { return boundsRadius; }
  void RecalculateBounds();
  // True when the mesh changed version without MarkChanged (bounds not yet measured).
  bool BoundsAreStale() const { return boundsVersion != version; }
  // Empty when the arrays fit together and every index is in range; otherwise what is wrong.
  std::string Validate() const;
  int TriangleCount() const { return static_cast<int>(indices.size() / 3); }

 private:
  static std::uint64_t NextId();

  std::uint64_t id = NextId();
  glm::vec3 boundsCenter{0.0f};
  float boundsRadius = 0.0f;
  std::uint32_t boundsVersion = 0;
};

}  // namespace engine
