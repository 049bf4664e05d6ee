/*
 * Derives the triangles of every corner sign pattern instead of listing them by hand. Each cell
 * face contributes oriented segments between its crossed edges, BuildCase() links these into
 * closed cycles, and each cycle becomes a triangle strip around its first edge or a centroid fan.
 * The whole table is built once, on the first Get(), and is read-only afterwards.
 */
#include "voxel/MarchingCubesTable.h"

#include <cassert>
#include <glm/geometric.hpp>
#include <vector>

namespace voxel {
namespace {

// The two axes other than a, in axis order.
void OtherAxes(int a, int& b, int& c) {
  b = a == 0 ? 1 : 0;
  c = a == 2 ? 1 : 2;
}

// The corners must differ on exactly one axis; equal corners would run the search past the last
// axis. (1, 0, 1) to (1, 1, 1) lies on axis 1 with offsets 1 and 1, giving edge 4 + 1 + 2 = 7.
int EdgeBetween(const glm::ivec3& p, const glm::ivec3& q) {
  int axis = 0;
  while (p[axis] == q[axis]) ++axis;
  int b = 0, c = 0;
  OtherAxes(axis, b, c);
  return axis * 4 + p[b] + 2 * p[c];
}

glm::vec3 EdgeMidpoint(int edge) {
  glm::vec3 p(MarchingCubesTable::EdgeOrigin(edge));
  p[MarchingCubesTable::EdgeAxis(edge)] = 0.5f;
  return p;
}

struct Segment {
  int from;
  int to;
  int face;
};

// Oriented so that (to - from) x faceNormal points to the solid side: chained around the cell,
// the segments then wind counter-clockwise seen from the empty side.
Segment Orient(int from, int to, int face, const glm::vec3& normal, const glm::vec3& solid) {
  const glm::vec3 a = EdgeMidpoint(from), b = EdgeMidpoint(to);
  // Only the sign of the dot product matters, so any point on the solid side of the segment will
  // do.
  const glm::vec3 side = solid - 0.5f * (a + b);
  if (glm::dot(glm::cross(b - a, normal), side) < 0.0f) return {to, from, face};
  return {from, to, face};
}

void FaceSegments(int signs, int face, std::vector<Segment>& out) {
  const int axis = face / 2, side = face % 2;
  int b = 0, c = 0;
  OtherAxes(axis, b, c);
  std::array<glm::ivec3, 4> corners;
  // Walks around the face, so corners k and k + 1 always share an edge, as EdgeBetween() requires.
  const int cycle[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int k = 0; k < 4; ++k) {
    corners[k][axis] = side;
    corners[k][b] = cycle[k][0];
    corners[k][c] = cycle[k][1];
  }
  auto solid = [&](int k) {
    const glm::ivec3& p = corners[k & 3];
    return ((signs >> (p.x + 2 * p.y + 4 * p.z)) & 1) != 0;
  };
  glm::vec3 normal(0.0f);
  normal[axis] = side ? 1.0f : -1.0f;
  std::vector<int> crossing;
  // Going once around, the sign changes an even number of times, so 0, 2 or 4 edges are crossed.
  for (int k = 0; k < 4; ++k) {
    if (solid(k) != solid(k + 1)) crossing.push_back(k);
  }
  auto edge = [&](int k) { return EdgeBetween(corners[k & 3], corners[(k + 1) & 3]); };
  if (crossing.size() == 2) {
    glm::vec3 centre(0.0f);
    int count = 0;
    for (int k = 0; k < 4; ++k) {
      if (solid(k)) {
        centre += glm::vec3(corners[k]);
        ++count;
      }
    }
    out.push_back(
        Orient(edge(crossing[0]), edge(crossing[1]), face, normal, centre / float(count)));
  } else if (crossing.size() == 4) {
    // Each of the two diagonal solid corners is cut off by its own segment, joining the edge
    // before it to the edge after it.
    for (int k = 0; k < 4; ++k) {
      if (solid(k))
        out.push_back(Orient(edge(k + 3), edge(k), face, normal, glm::vec3(corners[k])));
    }
  }
}

// Every crossed edge belongs to two faces, so one segment arrives there and another leaves, and
// following next always returns to the start. With only corner 0 solid the cycle is 0, 4, 8: one
// triangle facing away from that corner.
MarchingCubesTable::Case BuildCase(int signs) {
  std::vector<Segment> segments;
  for (int face = 0; face < 6; ++face) FaceSegments(signs, face, segments);
  std::array<int, 12> next, nextFace, incoming{};
  next.fill(-1);
  for (const Segment& s : segments) {
    assert(next[s.from] == -1);
    next[s.from] = s.to;
    nextFace[s.from] = s.face;
    ++incoming[s.to];
  }
  MarchingCubesTable::Case result;
  std::array<bool, 12> visited{};
  for (int start = 0; start < 12; ++start) {
    if (next[start] < 0 || visited[start]) continue;
    assert(incoming[start] == 1);
    std::vector<int> cycle;
    std::array<int, 6> facesUsed{};
    bool twice = false;
    for (int e = start; !visited[e]; e = next[e]) {
      visited[e] = true;
      cycle.push_back(e);
      // Counts the segments this cycle lays on each face; a second one on the same face selects
      // the centroid fan.
      twice |= ++facesUsed[nextFace[e]] > 1;
    }
    if (twice) {
      MarchingCubesTable::FanCycle& fan = result.fans[result.fanCount++];
      fan.length = static_cast<std::uint8_t>(cycle.size());
      for (std::size_t i = 0; i < cycle.size(); ++i)
        fan.edges[i] = static_cast<std::uint8_t>(cycle[i]);
      continue;
    }
    // A cycle of n edges gives n - 2 triangles, all sharing cycle[0] and keeping the cycle's
    // winding.
    for (std::size_t i = 1; i + 1 < cycle.size(); ++i) {
      std::uint8_t* t = &result.triangles[3 * result.triangleCount++];
      t[0] = static_cast<std::uint8_t>(cycle[0]);
      t[1] = static_cast<std::uint8_t>(cycle[i]);
      t[2] = static_cast<std::uint8_t>(cycle[i + 1]);
    }
  }
  return result;
}

}  // namespace

// Undoes the numbering of EdgeBetween(): edge 7 is on axis 1 with both offsets 1, so it starts at
// (1, 0, 1).
glm::ivec3 MarchingCubesTable::EdgeOrigin(int edge) {
  const int axis = EdgeAxis(edge);
  int b = 0, c = 0;
  OtherAxes(axis, b, c);
  glm::ivec3 p(0);
  p[b] = edge & 1;
  p[c] = (edge >> 1) & 1;
  return p;
}

MarchingCubesTable::MarchingCubesTable() {
  for (int signs = 0; signs < 256; ++signs) cases[signs] = BuildCase(signs);
}

const MarchingCubesTable& MarchingCubesTable::Get() {
  static const MarchingCubesTable table;
  return table;
}

}  // namespace voxel
