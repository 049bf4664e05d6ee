// Triangle geometry kept on the CPU: positions with optional normals, uvs and colours (each
// empty or one per position) and triangle indices. The renderer uploads it on first draw and
// again whenever `version` changes, so call MarkChanged() after editing.
// Triangles wind so that cross(b - a, c - a) points outward; whether back faces are drawn is
// the material's choice (Material::culling). The GPU copy carries only the arrays that are
// filled, so a mesh of positions and normals (the planet) uploads nothing more. A mesh with
// normals may also mark vertices that lie inside a solid's original surface (a planet's cut
// rock); the mark rides in the packed normal's spare bits, so it costs no vertex bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/MeshCluster.h"
#include "engine/render/NormalCone.h"

namespace engine {

class Mesh {
 public:
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<glm::vec4> colors;
  std::vector<std::uint8_t> interior;  // empty, or one per position: 1 = inside the original solid
  std::vector<std::uint32_t> indices;
  // Empty, or runs of `indices` that together cover every triangle once, in order (see
  // MeshCluster::Sort): a renderer may then draw only the runs a part of the screen needs.
  std::vector<MeshCluster> clusters;
  std::uint32_t version = 1;
  // A plainer cut of the same shape, drawn instead wherever this mesh's bounding sphere shows
  // no larger than `coarserWithinPixels` in radius (its outline then strays under half a pixel
  // from this one's). May have a coarser cut of its own.
  std::shared_ptr<Mesh> coarser;
  float coarserWithinPixels = 0.0f;
  // Non-zero: this mesh is a reduced cut of the mesh with that Id(), within an error too small
  // to see, so a picture of that one still shows this one (a renderer keeping pictures need not
  // draw again when one replaces the other).
  std::uint64_t reducedFrom = 0;
  // Non-zero: this mesh is the mesh with that Id() changed only inside the box from `changedMin`
  // to `changedMax` (mesh space); elsewhere it has the same triangles, so a picture of that one,
  // or of a reduced cut of it, needs drawing again only where the box shows.
  std::uint64_t changedFrom = 0;
  glm::vec3 changedMin{0.0f};
  glm::vec3 changedMax{0.0f};

  // Unique for the run; GPU caches are keyed by it.
  std::uint64_t Id() const { return id; }
  void MarkChanged();
  void Clear();
  // Smooth normals from the triangles (area weighted).
  void RecalculateNormals();
  // Bounding sphere of the positions in mesh space; kept up to date by MarkChanged.
  glm::vec3 BoundsCenter() const { return boundsCenter; }
  float BoundsRadius() const { return boundsRadius; }
  // Half the size of the axis-aligned box around the positions, centred on BoundsCenter.
  glm::vec3 BoundsExtents() const { return boundsExtents; }
  void RecalculateBounds();
  // True when the mesh changed version without MarkChanged (bounds not yet measured).
  bool BoundsAreStale() const { return boundsVersion != version; }
  // Empty when the arrays fit together and every index is in range; otherwise what is wrong.
  std::string Validate() const;
  int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
  // The clusters cover the indices exactly, in order.
  bool ClustersFit() const;
  // The cone of the face normals at this version, measured on first ask after a change.
  const NormalCone& FaceNormalCone();

 private:
  static std::uint64_t NextId();

  std::uint64_t id = NextId();
  glm::vec3 boundsCenter{0.0f};
  float boundsRadius = 0.0f;
  glm::vec3 boundsExtents{0.0f};
  std::uint32_t boundsVersion = 0;
  NormalCone cone;
  std::uint32_t coneVersion = 0;
};

}  // namespace engine
