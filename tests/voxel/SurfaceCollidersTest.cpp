#include "voxel/SurfaceColliders.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace voxel {
namespace {

// Small random triangles inside the chunk's box, as a chunk's surface would be.
std::shared_ptr<const engine::TriangleBvh> RandomCollider(const VoxelGrid& grid, int chunk,
                                                          std::mt19937& random) {
  const GridBox box = grid.ChunkSampleBox(grid.ChunkCoord(chunk));
  const glm::vec3 lo = grid.SamplePosition(box.min), hi = grid.SamplePosition(box.max);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const auto inside = [&] { return lo + (hi - lo) * glm::vec3(unit(random), unit(random), unit(random)); };
  std::vector<glm::vec3> positions;
  std::vector<std::uint32_t> indices;
  for (int t = 0; t < 24; ++t) {
    const glm::vec3 centre = inside();
    for (int k = 0; k < 3; ++k) {
      indices.push_back(static_cast<std::uint32_t>(positions.size()));
      positions.push_back(glm::clamp(centre + 0.5f * (inside() - lo) - 0.25f * (hi - lo), lo, hi));
    }
  }
  auto bvh = std::make_shared<engine::TriangleBvh>();
  bvh->Build(positions, indices);
  return bvh;
}

// The nearest hit found by asking every chunk's collider in turn.
bool EveryChunk(const std::vector<std::shared_ptr<const engine::TriangleBvh>>& colliders,
                const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                float& distance, int& chunk) {
  distance = maxDistance;
  chunk = -1;
  for (int c = 0; c < static_cast<int>(colliders.size()); ++c) {
    engine::TriangleRayHit hit;
    if (colliders[c] && colliders[c]->Raycast(origin, direction, distance, hit)) {
      distance = hit.distance;
      chunk = c;
    }
  }
  return chunk >= 0;
}

// The tree over the chunks must find what asking every chunk finds, on grids whose chunk counts
// fill the Morton octants unevenly, before and after chunks lose their colliders.
TEST(SurfaceColliders, RaysAgreeWithAskingEveryChunk) {
  const glm::ivec3 gridSizes[] = {{1, 1, 1}, {2, 1, 1}, {5, 4, 3}, {8, 8, 8}, {9, 2, 7}};
  for (const glm::ivec3& size : gridSizes) {
    SCOPED_TRACE(testing::Message() << size.x << "x" << size.y << "x" << size.z);
    const VoxelGrid grid(size, 1.0f / 16.0f);
    std::mt19937 random(size.x * 100 + size.y * 10 + size.z);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::bernoulli_distribution present(0.6);
    SurfaceColliders tree(grid);
    std::vector<std::shared_ptr<const engine::TriangleBvh>> colliders(grid.ChunkCount());
    for (int c = 0; c < grid.ChunkCount(); ++c) {
      if (c == 0 || present(random)) colliders[c] = RandomCollider(grid, c, random);
      tree.Set(c, colliders[c]);
    }
    // The grid spans one unit per chunk on either side of the origin; rays start in and around it.
    const glm::vec3 reach = 1.2f * glm::vec3(size);
    for (int round = 0; round < 2; ++round) {
      tree.Rebuild();
      int hits = 0;
      for (int r = 0; r < 1500; ++r) {
        const glm::vec3 origin = reach * glm::vec3(unit(random), unit(random), unit(random));
        const glm::vec3 direction =
            glm::normalize(glm::vec3(unit(random), unit(random), unit(random)));
        const float maxDistance = r % 3 == 0 ? 0.5f : 1000.0f;
        float expected = 0.0f;
        int expectedChunk = -1;
        const bool expectHit =
            EveryChunk(colliders, origin, direction, maxDistance, expected, expectedChunk);
        SurfaceHit hit;
        ASSERT_EQ(tree.Raycast(origin, direction, maxDistance, hit), expectHit) << "ray " << r;
        if (!expectHit) continue;
        ++hits;
        EXPECT_FLOAT_EQ(hit.distance, expected) << "ray " << r;
        EXPECT_EQ(hit.chunk, expectedChunk) << "ray " << r;
      }
      EXPECT_GT(hits, 20);
      // Half the chunks lose their colliders before the next round.
      for (int c = 1; c < grid.ChunkCount(); c += 2) {
        colliders[c] = nullptr;
        tree.Set(c, nullptr);
      }
    }
  }
}

}  // namespace
}  // namespace voxel
