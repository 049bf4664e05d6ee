// Sorting a mesh's triangles into clusters keeps every triangle as it was and gives runs that
// cover the indices, each boxed around its own triangles.
#include "engine/render/MeshCluster.h"

#include <algorithm>
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitives.h"

namespace engine {
namespace {

// Each triangle rotated so its smallest index leads: the same triangle with the same winding
// compares equal wherever the sort put it.
std::vector<std::array<std::uint32_t, 3>> Triangles(const std::vector<std::uint32_t>& indices) {
  std::vector<std::array<std::uint32_t, 3>> out;
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    std::array<std::uint32_t, 3> tri{indices[t], indices[t + 1], indices[t + 2]};
    std::rotate(tri.begin(), std::min_element(tri.begin(), tri.end()), tri.end());
    out.push_back(tri);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(MeshClusterTest, SortingKeepsEveryTriangleAndBoxesEachRun) {
  Mesh mesh = *MeshPrimitives::Sphere(2.0f, 48, 24);
  const auto before = Triangles(mesh.indices);
  MeshCluster::Sort(mesh.positions, mesh.indices, mesh.clusters);
  EXPECT_EQ(Triangles(mesh.indices), before);
  ASSERT_GT(mesh.clusters.size(), 8u) << "a sphere of 2304 triangles splits into runs";
  EXPECT_TRUE(mesh.ClustersFit());
  EXPECT_EQ(mesh.Validate(), "");
  for (const MeshCluster& cluster : mesh.clusters) {
    for (std::uint32_t i = cluster.firstIndex; i < cluster.firstIndex + cluster.indexCount; ++i) {
      const glm::vec3& p = mesh.positions[mesh.indices[i]];
      ASSERT_TRUE(glm::all(glm::greaterThanEqual(p, cluster.boundsMin)) && glm::all(glm::lessThanEqual(p, cluster.boundsMax)));
    }
  }
  // Runs are parts of the sphere, not the whole of it: the boxes are far smaller than its own.
  float largest = 0.0f;
  for (const MeshCluster& cluster : mesh.clusters) largest = std::max(largest, glm::length(cluster.boundsMax - cluster.boundsMin));
  EXPECT_LT(largest, 0.5f * glm::length(glm::vec3(4.0f)));
}

TEST(MeshClusterTest, BadIndicesLeaveTheMeshAsItWas) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> indices;
  };
  const std::vector<glm::vec3> positions{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const Case cases[] = {
      {"an index past the positions", {0, 1, 3}},
      {"a triangle cut short", {0, 1, 2, 0}},
      {"no triangles", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint32_t> indices = c.indices;
    std::vector<MeshCluster> clusters{MeshCluster{}};
    MeshCluster::Sort(positions, indices, clusters);
    EXPECT_EQ(indices, c.indices);
    EXPECT_TRUE(clusters.empty());
  }
}

TEST(MeshClusterTest, ClustersThatDoNotCoverTheIndicesAreCaught) {
  Mesh mesh = *MeshPrimitives::Sphere(1.0f, 16, 8);
  MeshCluster::Sort(mesh.positions, mesh.indices, mesh.clusters);
  ASSERT_TRUE(mesh.ClustersFit());
  mesh.indices.resize(mesh.indices.size() - 3);
  EXPECT_FALSE(mesh.ClustersFit());
  EXPECT_NE(mesh.Validate(), "");
}

}  // namespace
}  // namespace engine
