/*
 * Fills a two-by-two-by-two chunk volume with samples, meshes every chunk on its own and checks
 * the results as one surface. One test uses seeded noise around the shared corner and looks for
 * open or degenerate geometry; the other uses an analytic ball, whose positions, normals and
 * winding can be checked against the radius. All chunks must be written before meshing starts,
 * because each padded copy also takes in samples from beyond its chunk.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <memory>
#include <random>
#include <vector>

#include "voxel/ChunkMesher.h"
#include "voxel/Volume.h"
#include "voxel/VoxelTestSupport.h"

namespace voxel {
namespace {

// Meshes every chunk of the volume, as the surface builder would.
std::vector<ChunkMesh> MeshAll(const Volume& volume) {
  std::vector<ChunkMesh> meshes(volume.Grid().ChunkCount());
  PaddedChunk padded;
  for (int i = 0; i < volume.Grid().ChunkCount(); ++i) {
    volume.CopyPadded(volume.Grid().ChunkCoord(i), padded);
    ChunkMesher::Build(padded, volume.Grid(), meshes[i]);
  }
  return meshes;
}

std::vector<const ChunkMesh*> Pointers(const std::vector<ChunkMesh>& meshes) {
  std::vector<const ChunkMesh*> out;
  // The pointers refer into the caller's vector, which must outlive them and not be resized
  // meanwhile.
  for (const ChunkMesh& m : meshes) out.push_back(&m);
  return out;
}

// Random samples (every sign pattern, checkerboard faces included) in a block straddling the
// corner shared by all eight chunks: the union must still be closed and consistently wound.
TEST(ChunkMesher, RandomFieldAcrossChunkBordersIsClosed) {
  const VoxelGrid grid(glm::ivec3(2), 1.0f / 16.0f);
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    Volume volume(grid);
    std::mt19937 random(seed);
    // Drawn as int and narrowed afterwards, since the standard distribution does not support 8-bit
    // types.
    std::uniform_int_distribution<int> value(-127, 127);
    for (int i = 0; i < grid.ChunkCount(); ++i) {
      const glm::ivec3 chunk = grid.ChunkCoord(i);
      Sample* data = volume.WritableChunk(i);
      for (int z = 0; z < kChunkSize; ++z) {
        for (int y = 0; y < kChunkSize; ++y) {
          for (int x = 0; x < kChunkSize; ++x) {
            const glm::ivec3 s = chunk * kChunkSize + glm::ivec3(x, y, z);
            // Half-open range: samples 22 to 41 on each axis are random. The kEmpty samples around
            // them let the surface close inside the volume.
            const bool inBlock = glm::all(glm::greaterThanEqual(s, glm::ivec3(22))) &&
                                 glm::all(glm::lessThan(s, glm::ivec3(42)));
            data[ChunkSamples::Index(x, y, z)] =
                inBlock ? static_cast<Sample>(value(random)) : kEmpty;
          }
        }
      }
    }
    const std::vector<ChunkMesh> meshes = MeshAll(volume);
    int chunksWithSurface = 0;
    for (const ChunkMesh& m : meshes) chunksWithSurface += !m.Empty();
    // If a chunk had no surface, its borders would go untested and the closedness check would
    // prove less.
    EXPECT_EQ(chunksWithSurface, 8);
    const testing::EdgeReport report = testing::CheckClosed(Pointers(meshes));
    EXPECT_GT(report.triangles, 20000u);
    EXPECT_EQ(report.badEdges, 0u);
    EXPECT_EQ(report.degenerate, 0u);
  }
}

TEST(ChunkMesher, BallFacesOutwardWithSmoothNormals) {
  const VoxelGrid grid(glm::ivec3(2), 1.0f / 16.0f);
  Volume volume(grid);
  for (int i = 0; i < grid.ChunkCount(); ++i) {
    Sample* data = volume.WritableChunk(i);
    for (int z = 0; z < kChunkSize; ++z) {
      for (int y = 0; y < kChunkSize; ++y) {
        for (int x = 0; x < kChunkSize; ++x) {
          const glm::vec3 p =
              grid.SamplePosition(grid.ChunkCoord(i) * kChunkSize + glm::ivec3(x, y, z));
          // Distance in voxels, negative inside: at length 1.325 this is 0.125 * 16 = 2 voxels
          // outside.
          data[ChunkSamples::Index(x, y, z)] = QuantizeDistance((glm::length(p) - 1.2f) * 16.0f);
        }
      }
    }
  }
  const std::vector<ChunkMesh> meshes = MeshAll(volume);
  EXPECT_EQ(testing::CheckClosed(Pointers(meshes)).badEdges, 0u);
  for (const ChunkMesh& m : meshes) {
    for (std::size_t v = 0; v < m.positions.size(); ++v) {
      const glm::vec3 radial = glm::normalize(m.positions[v]);
      // The tolerance is 0.16 of a voxel, whose side is 0.0625.
      ASSERT_NEAR(glm::length(m.positions[v]), 1.2f, 0.01f);
      ASSERT_GT(glm::dot(m.normals[v], radial), 0.99f);
    }
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
      const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]];
      const glm::vec3 c = m.positions[m.indices[t + 2]];
      // The ball is centred on the origin, so a + b + c points outward. Only the sign matters,
      // hence no normalizing; a zero-area triangle gives 0 and fails too.
      ASSERT_GT(glm::dot(glm::cross(b - a, c - a), a + b + c), 0.0f);
    }
  }
}

}  // namespace
}  // namespace voxel
