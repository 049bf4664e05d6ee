#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
#include <limits>
#include <map>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "voxel/ChunkReducer.h"
#include "voxel/PlanetVolume.h"
#include "voxel/VoxelTestSupport.h"

namespace voxel {
namespace {

struct Point {
  float x, y, z;
  explicit Point(const glm::vec3& p) : x(p.x), y(p.y), z(p.z) {}
  bool operator<(const Point& o) const { return std::memcmp(this, &o, sizeof(Point)) < 0; }
  bool operator==(const Point& o) const { return std::memcmp(this, &o, sizeof(Point)) == 0; }
};
using Edge = std::pair<Point, Point>;

// Directed edges of a mesh by vertex position, each with the number of triangles running along it.
std::map<Edge, int> DirectedEdges(const ChunkMesh& mesh) {
  std::map<Edge, int> edges;
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    for (int k = 0; k < 3; ++k) {
      ++edges[{Point(mesh.positions[mesh.indices[t + k]]), Point(mesh.positions[mesh.indices[t + (k + 1) % 3]])}];
    }
  }
  return edges;
}

// Directed edges of a mesh that no triangle of the same mesh runs back along: its open border,
// which for a chunk is where it meets its neighbours.
std::set<Edge> BorderEdges(const ChunkMesh& mesh) {
  const std::map<Edge, int> edges = DirectedEdges(mesh);
  std::set<Edge> border;
  for (const auto& [e, count] : edges) {
    if (!edges.count({e.second, e.first})) border.insert(e);
  }
  return border;
}

// Edges where the meshes together leave a gap: a directed edge (by position) that triangles run
// along more or fewer times than back. A closed surface has none, however its triangles are
// shared out between the chunks (two chunks may both cut across their shared face with an inner
// edge of their own; a thin wall may pinch to an edge four triangles share: neither opens a gap).
std::size_t Seams(const std::vector<const ChunkMesh*>& meshes) {
  std::map<Edge, int> all;
  for (const ChunkMesh* mesh : meshes) {
    for (const auto& [e, count] : DirectedEdges(*mesh)) all[e] += count;
  }
  std::size_t bad = 0;
  for (const auto& [e, count] : all) {
    const auto back = all.find({e.second, e.first});
    bad += back == all.end() || back->second != count;
  }
  return bad;
}

// The farthest any full-mesh vertex lies from the reduced surface.
float FarthestStray(const ChunkMesh& full, const ChunkMesh& reduced) {
  float worst = 0.0f;
  for (const glm::vec3& p : full.positions) {
    float nearest = std::numeric_limits<float>::infinity();
    for (std::size_t t = 0; t + 2 < reduced.indices.size(); t += 3) {
      nearest = std::min(nearest, testing::PointTriangleDistance(p, reduced.positions[reduced.indices[t]],
                                                        reduced.positions[reduced.indices[t + 1]],
                                                        reduced.positions[reduced.indices[t + 2]]));
    }
    worst = std::max(worst, nearest);
  }
  return worst;
}

// The small planet, intact and then carved by strikes of the game's radii on every side.
class ChunkReducerPlanetTest : public ::testing::Test {
 protected:
  ChunkReducerPlanetTest() : planet(testing::SmallVolume(2), testing::SmallPlanet()) {
    planet.Regenerate();
    planet.Finish();
  }

  void Carve() {
    const float radii[] = {0.3f, 0.6f, 1.0f, 0.45f};
    for (int i = 0; i < 24; ++i) {
      const glm::vec3 d = glm::normalize(glm::vec3(std::sin(i * 2.1f), std::cos(i * 1.3f), std::sin(i * 0.7f + 1.0f)));
      SurfaceHit hit;
      ASSERT_TRUE(planet.Raycast(d * 20.0f, -d, 1000.0f, hit));
      planet.ModifySphere(testing::Strike(hit.point, radii[i % 4]));
    }
    planet.Finish();
  }

  PlanetVolume planet;
};

// Every chunk's render mesh opens onto its neighbours along exactly the border its full surface
// has, made of full-surface vertices with their own normals, and strays from the full surface by
// well under a pixel of the game's view; the chunks together still join without a crack.
TEST_F(ChunkReducerPlanetTest, RenderMeshesKeepTheirChunkBordersStayCloseAndCloseUp) {
  const float voxel = planet.Grid().VoxelSize();
  for (const bool carved : {false, true}) {
    SCOPED_TRACE(carved ? "carved" : "intact");
    if (carved) Carve();
    int chunks = 0;
    float farthest = 0.0f;
    for (int c = 0; c < planet.ChunkCount(); ++c) {
      const ChunkSurface& surface = planet.Surface(c);
      ASSERT_EQ(surface.renderMesh == nullptr, surface.mesh == nullptr) << "chunk " << c;
      if (!surface.mesh) continue;
      ++chunks;
      const ChunkMesh& full = *surface.mesh;
      const ChunkMesh& reduced = *surface.renderMesh;
      ASSERT_TRUE(reduced.Validate().empty()) << reduced.Validate();
      EXPECT_FALSE(reduced.BoundsAreStale()) << "bounds are measured on the worker";
      const std::set<Edge> border = BorderEdges(full);
      EXPECT_FALSE(border.empty()) << "chunk " << c << " reaches its neighbours";
      EXPECT_TRUE(BorderEdges(reduced) == border) << "chunk " << c << ": its border moved, a crack opens";

      std::map<Point, glm::vec3> normalAt;
      for (std::size_t v = 0; v < full.positions.size(); ++v) normalAt.emplace(Point(full.positions[v]), full.normals[v]);
      int foreign = 0;
      for (std::size_t v = 0; v < reduced.positions.size(); ++v) {
        const auto kept = normalAt.find(Point(reduced.positions[v]));
        foreign += kept == normalAt.end() || kept->second != reduced.normals[v];
      }
      EXPECT_EQ(foreign, 0) << "chunk " << c << ": vertices or normals not taken from the full surface";
      farthest = std::max(farthest, FarthestStray(full, reduced));
    }
    EXPECT_GT(chunks, 8);
    // Measured strays reach about twice the aimed error; a quarter voxel is a pixel in the game.
    EXPECT_LT(farthest, 3.0f * ChunkReducer::kMaxErrorVoxels * voxel);
    EXPECT_EQ(Seams(testing::LiveMeshes(planet)), 0u) << "the full surface itself is not closed";
    EXPECT_EQ(Seams(testing::LiveRenderMeshes(planet)), 0u);
  }
}

// The reduction pays: the planet drawn is several times lighter than the surface rays hit, both
// intact and full of craters, whose sharp rims keep more of their triangles. (This small planet
// is bumpier for its size than the shipped one, which the picture test finds five times lighter.)
TEST_F(ChunkReducerPlanetTest, CutsThePlanetsTrianglesSeveralTimesOver) {
  const struct {
    bool carved;
    double share;  // the most of the full surface's triangles the drawn planet may keep
  } cases[] = {{false, 1.0 / 4.0}, {true, 1.0 / 2.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.carved ? "carved" : "intact");
    if (c.carved) Carve();
    const double full = static_cast<double>(planet.TriangleCount());
    const double drawn = static_cast<double>(planet.RenderTriangleCount());
    ASSERT_GT(full, 10000.0);
    EXPECT_LT(drawn, full * c.share) << drawn << " of " << full;
  }
}

// The small planet stepped frame by frame (its work runs inside Update), intact and reduced.
class TwoPhasePublishTest : public ::testing::Test {
 protected:
  TwoPhasePublishTest() : planet(testing::SmallVolume(0), testing::SmallPlanet()) {
    planet.Regenerate();
    planet.Finish();
  }

  glm::vec3 SurfacePoint(const glm::vec3& direction) { return testing::SurfacePoint(planet, direction); }

  // Every chunk draws its live full mesh or that mesh's own reduction, never one reduced from a
  // surface that is gone. Checked again only where the surface's version moved.
  void ExpectDrawnFromLiveSurfaces() {
    checkedVersions.resize(planet.ChunkCount(), ~std::uint64_t{0});
    for (int c = 0; c < planet.ChunkCount(); ++c) {
      const ChunkSurface& surface = planet.Surface(c);
      if (checkedVersions[c] == surface.version) continue;
      checkedVersions[c] = surface.version;
      ASSERT_EQ(surface.renderMesh == nullptr, surface.mesh == nullptr) << "chunk " << c;
      if (!surface.Reduced()) continue;
      EXPECT_TRUE(testing::IsReductionOf(*surface.renderMesh, *surface.mesh, planet.Grid().VoxelSize()))
          << "chunk " << c << " draws a reduction of a surface no longer live";
      // What lets a renderer keep the live surface's picture when the reduction takes over.
      EXPECT_EQ(surface.renderMesh->reducedFrom, surface.mesh->Id()) << "chunk " << c;
    }
  }

  PlanetVolume planet;
  std::vector<std::uint64_t> checkedVersions;
};

// The round an edit starts makes the hole live for rays and drawn in full in the same frame; the
// next quiet frame starts the reduction of exactly those chunks, and the one after swaps it in,
// with the border their full mesh has.
TEST_F(TwoPhasePublishTest, AnEditedChunkIsDrawnInFullWithItsColliderThenReducedWithTheSameBorder) {
  for (int c = 0; c < planet.ChunkCount(); ++c) {
    ASSERT_EQ(planet.Surface(c).Reduced(), !planet.Surface(c).Empty()) << "the loaded planet is reduced";
  }
  const EditTicket ticket = planet.ModifySphere(testing::Strike(SurfacePoint({0.2f, 1.0f, 0.1f}), 0.6f));
  ASSERT_NE(ticket, 0u);
  planet.Update();  // starts the round
  ASSERT_FALSE(planet.IsLive(ticket));
  planet.Update();  // swaps it in
  ASSERT_TRUE(planet.IsLive(ticket));
  const std::set<int> edited(planet.SwappedChunks().begin(), planet.SwappedChunks().end());
  ASSERT_FALSE(edited.empty());
  EXPECT_TRUE(planet.ReducedChunks().empty());
  std::set<int> withSurface;
  for (int c = 0; c < planet.ChunkCount(); ++c) {
    const ChunkSurface& surface = planet.Surface(c);
    if (surface.Empty()) continue;
    if (edited.count(c)) {
      withSurface.insert(c);
      EXPECT_EQ(surface.renderMesh, surface.mesh) << "chunk " << c << " is drawn as rays meet it";
    } else {
      EXPECT_TRUE(surface.Reduced()) << "untouched chunk " << c << " keeps its reduction";
    }
  }
  ASSERT_FALSE(withSurface.empty());
  EXPECT_TRUE(planet.IsBusy()) << "the reductions follow";
  const std::uint64_t reducedBefore = planet.Stats().renderMeshesReduced;

  planet.Update();  // no edit followed: the follow-up batch starts
  EXPECT_TRUE(planet.ReducedChunks().empty());
  for (int c : withSurface) EXPECT_FALSE(planet.Surface(c).Reduced()) << "chunk " << c;
  planet.Update();  // and goes live
  EXPECT_TRUE(planet.SwappedChunks().empty()) << "the surface itself stays";
  EXPECT_EQ(std::set<int>(planet.ReducedChunks().begin(), planet.ReducedChunks().end()), withSurface);
  EXPECT_EQ(planet.Stats().renderMeshesReduced - reducedBefore, withSurface.size());
  for (int c : withSurface) {
    const ChunkSurface& surface = planet.Surface(c);
    ASSERT_TRUE(surface.Reduced()) << "chunk " << c;
    EXPECT_LT(surface.renderMesh->TriangleCount(), surface.mesh->TriangleCount()) << "chunk " << c;
    EXPECT_TRUE(BorderEdges(*surface.renderMesh) == BorderEdges(*surface.mesh)) << "chunk " << c << ": a crack opens";
    EXPECT_TRUE(testing::IsReductionOf(*surface.renderMesh, *surface.mesh, planet.Grid().VoxelSize())) << "chunk " << c;
  }
  EXPECT_FALSE(planet.IsBusy());
  EXPECT_EQ(Seams(testing::LiveRenderMeshes(planet)), 0u);
}

// Edits that follow one another at the same spot, with the earlier hole's reduction still to
// come, frame after frame: what is drawn is always the live surface or its own reduction, and
// when the edits stop the last surface ends reduced.
TEST_F(TwoPhasePublishTest, ANewerEditSupersedesTheReductionStillPending) {
  const glm::vec3 top = SurfacePoint({0.0f, 0.0f, 1.0f});
  for (int frame = 0; frame < 8; ++frame) {
    SCOPED_TRACE(frame);
    if (frame < 5) planet.ModifySphere(testing::Strike(top + glm::vec3(0.05f * frame, 0.0f, 0.0f), 0.5f));
    planet.Update();
    ExpectDrawnFromLiveSurfaces();
    for (int c : planet.SwappedChunks()) EXPECT_FALSE(planet.Surface(c).Reduced()) << "chunk " << c;
  }
  planet.Finish();
  ExpectDrawnFromLiveSurfaces();
  for (int c = 0; c < planet.ChunkCount(); ++c) EXPECT_EQ(planet.Surface(c).Reduced(), !planet.Surface(c).Empty()) << c;
}

// The same with real workers finishing in any order: edits arrive now and then, while reductions
// run, and none reduced from a replaced surface is ever swapped in.
TEST(TwoPhasePublish, WorkersNeverSwapInAReductionOfAReplacedSurface) {
  PlanetVolume planet(testing::SmallVolume(2), testing::SmallPlanet());
  planet.Regenerate();
  planet.Finish();
  SurfaceHit hit;
  ASSERT_TRUE(planet.Raycast({0, 0, 20}, {0, 0, -1}, 1000.0f, hit));
  for (int frame = 0; frame < 60; ++frame) {
    if (frame < 40 && frame % 3 == 0) planet.ModifySphere(testing::Strike(hit.point + glm::vec3(0.03f * (frame % 7), 0.02f * (frame % 5), 0.0f), 0.35f));
    planet.Update();
    for (int c : planet.ReducedChunks()) {
      const ChunkSurface& surface = planet.Surface(c);
      ASSERT_TRUE(surface.Reduced());
      EXPECT_TRUE(testing::IsReductionOf(*surface.renderMesh, *surface.mesh, planet.Grid().VoxelSize())) << "chunk " << c;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500 * (frame % 4)));
  }
  planet.Finish();
  for (int c = 0; c < planet.ChunkCount(); ++c) {
    const ChunkSurface& surface = planet.Surface(c);
    if (surface.Empty()) continue;
    ASSERT_TRUE(surface.Reduced()) << "chunk " << c;
    EXPECT_TRUE(testing::IsReductionOf(*surface.renderMesh, *surface.mesh, planet.Grid().VoxelSize())) << "chunk " << c;
  }
}

// An 8 x 8 square of flat quads: its inside can go with no error at all, its border cannot move.
ChunkMesh FlatPatch() {
  ChunkMesh mesh;
  constexpr int kQuads = 8;
  for (int y = 0; y <= kQuads; ++y) {
    for (int x = 0; x <= kQuads; ++x) {
      mesh.positions.emplace_back(static_cast<float>(x), static_cast<float>(y), 0.0f);
      mesh.normals.emplace_back(0.0f, 0.0f, 1.0f);
    }
  }
  for (int y = 0; y < kQuads; ++y) {
    for (int x = 0; x < kQuads; ++x) {
      const auto v = static_cast<std::uint32_t>(y * (kQuads + 1) + x);
      const std::uint32_t quad[] = {v, v + 1, v + kQuads + 2, v, v + kQuads + 2, v + kQuads + 1};
      mesh.indices.insert(mesh.indices.end(), std::begin(quad), std::end(quad));
    }
  }
  return mesh;
}

TEST(ChunkReducer, FlatPatchLosesItsInsideAndKeepsItsBorder) {
  const ChunkMesh full = FlatPatch();
  ChunkMesh reduced;
  ChunkReducer::Build(full, 0.01f, reduced);
  ASSERT_TRUE(reduced.Validate().empty()) << reduced.Validate();
  EXPECT_TRUE(BorderEdges(reduced) == BorderEdges(full));
  EXPECT_EQ(BorderEdges(full).size(), 32u);
  int inside = 0;
  for (const glm::vec3& p : reduced.positions) inside += p.x > 0 && p.x < 8 && p.y > 0 && p.y < 8;
  EXPECT_EQ(inside, 0) << "flat inside vertices cost no error and should all go";
  EXPECT_LT(reduced.TriangleCount(), full.TriangleCount() / 2);
  // No triangle turns over; together they still cover the square once. (Locked border vertices
  // in a straight row leave flat triangles along it, which cover nothing.)
  float area = 0.0f;
  for (std::size_t t = 0; t < reduced.indices.size(); t += 3) {
    const glm::vec3 a = reduced.positions[reduced.indices[t]];
    const glm::vec3 n = glm::cross(reduced.positions[reduced.indices[t + 1]] - a, reduced.positions[reduced.indices[t + 2]] - a);
    EXPECT_GE(n.z, 0.0f) << "triangle " << t / 3 << " flipped";
    area += 0.5f * n.z;
  }
  EXPECT_FLOAT_EQ(area, 64.0f);
}

TEST(ChunkReducer, RefusedErrorsKeepTheFullMeshAndNothingGivesNothing) {
  const ChunkMesh full = FlatPatch();
  for (const float error : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(error);
    ChunkMesh reduced;
    ChunkReducer::Build(full, error, reduced);
    EXPECT_EQ(reduced.positions, full.positions);
    EXPECT_EQ(reduced.normals, full.normals);
    EXPECT_EQ(reduced.indices, full.indices);
  }
  ChunkMesh reused = FlatPatch();
  ChunkReducer::Build(ChunkMesh{}, 0.1f, reused);
  EXPECT_TRUE(reused.Empty());
  EXPECT_TRUE(reused.positions.empty());
}

}  // namespace
}  // namespace voxel
