// Makes the mesh a chunk's renderer draws from its full marching-cubes surface: edge collapses
// that keep the surface within a distance of the full one, so flat ground loses most of its
// triangles while rims and small craters keep theirs. Vertices on the chunk's open border never
// move, so the reduced neighbours still meet edge for edge and no crack opens between them.
// Kept vertices keep their position, smooth normal and interior mark bit for bit, and the seam
// between the intact surface and cut rock stays where it is. The kept triangles are sorted into
// clusters afresh. Reads nothing but its input, so it runs on any thread and its output depends
// only on that input.
#pragma once

#include "voxel/ChunkMesh.h"

namespace voxel {

class ChunkReducer {
 public:
  // Surface distance the reduction aims to stay within, in voxels. Position is not what shows:
  // the kept vertices' normals are interpolated over the larger triangles, which softens the
  // shading of crater rims. At a fourteenth of a voxel that softening starts to show on a
  // battered planet and at a quarter the bowls look flat (the planet picture test fails both);
  // at a twentieth the pictures still match and the intact planet draws 43k triangles instead
  // of the 69k a fortieth kept, about a sixth of a triangle per pixel it covers at 720p.
  static constexpr float kMaxErrorVoxels = 0.05f;

  // out gets the reduced copy of full (positions, normals, interior marks, indices); maxError
  // is in the mesh's units. A mesh that cannot be reduced, or an error that is not positive and
  // finite, gives a copy of the full mesh.
  static void Build(const ChunkMesh& full, float maxError, ChunkMesh& out);
};

}  // namespace voxel
