#include <epoxy/gl.h>

#include "GlFrameFixture.h"
#include "engine/AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"

namespace platform {
namespace {

using engine::GameObject;

class RendererMeshCache : public GlFrameTest {
 protected:
  engine::Camera* MakeCamera() {
    auto* camera = GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    camera->transform->SetPosition({0, 0, -20});
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = {0, 0, 0, 1};
    return camera;
  }
};

TEST_F(RendererMeshCache, BuffersOfMeshesThatAreGoneAreDeleted) {
  engine::GpuMeshCache cache(0);
  auto kept = engine::MeshPrimitives::Box();
  auto gone = engine::MeshPrimitives::Sphere(1.0f, 16, 8);
  const engine::GpuMesh* keptGpu = cache.Get(kept);
  const engine::GpuMesh* goneGpu = cache.Get(gone);
  ASSERT_NE(keptGpu, nullptr);
  ASSERT_NE(goneGpu, nullptr);
  const GLuint buffers[] = {goneGpu->vbo, goneGpu->ibo};
  const GLuint keptVbo = keptGpu->vbo;
  EXPECT_TRUE(glIsBuffer(buffers[0]));
  gone.reset();
  cache.Sweep();
  EXPECT_EQ(cache.Size(), 1u);
  for (GLuint buffer : buffers) EXPECT_FALSE(glIsBuffer(buffer));
  EXPECT_TRUE(glIsBuffer(keptVbo));
  EXPECT_EQ(cache.Get(kept)->vbo, keptVbo) << "an unchanged mesh is not uploaded again";
}

TEST_F(RendererMeshCache, AMeshUploadsOnlyTheAttributesItHas) {
  engine::GpuMeshCache cache(0);
  auto bare = engine::MeshPrimitives::Box();
  bare->uvs.clear();
  bare->MarkChanged();
  const engine::GpuMesh* planet = cache.Get(bare);
  ASSERT_NE(planet, nullptr);
  EXPECT_EQ(planet->vertexStride, 16) << "position and a packed normal";
  EXPECT_EQ(planet->indexType, static_cast<std::uint32_t>(GL_UNSIGNED_SHORT));
  EXPECT_EQ(planet->vboCapacity, bare->positions.size() * 16u);
  auto full = engine::MeshPrimitives::Box();
  full->colors.assign(full->positions.size(), glm::vec4(1.0f));
  full->MarkChanged();
  EXPECT_EQ(cache.Get(full)->vertexStride, 12 + 4 + 8 + 16);
}

// A planet under fire swaps chunk meshes every frame (strikes, resets); the GPU copies of the
// swapped-out meshes go, so what the cache holds stays the same however long the battle.
TEST_F(RendererMeshCache, SwappingChunkMeshesEveryFrameKeepsTheCacheFlat) {
  MakeCamera();
  auto rock = std::make_shared<engine::Material>();
  rock->shader = engine::ShaderKind::PlanetTriplanar;
  std::vector<engine::MeshRenderer*> chunks;
  for (int i = 0; i < 8; ++i) {
    auto* chunk = GameObject::Create("Chunk")->AddComponent<engine::MeshRenderer>();
    chunk->transform->SetPosition({static_cast<float>(i) * 2.0f - 7.0f, 0, 0});
    chunk->mesh = engine::MeshPrimitives::Sphere(0.9f, 12, 6);
    chunk->sharedMaterial = rock;
    chunks.push_back(chunk);
  }
  const engine::GpuMeshCache& cache = Platform().GetRenderer().MeshCache();
  size_t entries = 0, bytes = 0;
  for (int frame = 0; frame < 1000; ++frame) {
    chunks[static_cast<size_t>(frame) % chunks.size()]->mesh = engine::MeshPrimitives::Sphere(0.9f, 12, 6);
    Step();
    if (frame == 10) {
      entries = cache.Size();
      bytes = cache.BufferBytes();
    }
  }
  EXPECT_EQ(cache.Size(), entries);
  EXPECT_EQ(cache.BufferBytes(), bytes);
  EXPECT_EQ(Platform().GetRenderer().LastFrameStats().sceneDrawCalls, 8);
}

// A swapped chunk mesh is a new mesh: its entry and staging come from the ones the meshes it
// replaced left behind, whether the new mesh is as large or a little larger (carved deeper).
TEST_F(RendererMeshCache, NewMeshesReuseTheEntriesOfSweptOnesWithoutAllocating) {
  struct Case {
    const char* name;
    int segments;  // of the replacing spheres; the swept ones have 12
  };
  for (const Case& c : {Case{"as large", 12}, Case{"a little larger", 14}}) {
    SCOPED_TRACE(c.name);
    engine::GpuMeshCache cache(0);
    std::vector<std::shared_ptr<engine::Mesh>> swept, replacing;
    for (int i = 0; i < 8; ++i) {
      swept.push_back(engine::MeshPrimitives::Sphere(0.9f, 12, 6));
      replacing.push_back(engine::MeshPrimitives::Sphere(0.9f, c.segments, 6));
    }
    for (const auto& mesh : swept) ASSERT_NE(cache.Get(mesh), nullptr);
    swept.clear();
    cache.Sweep();
    const std::int64_t before = engine::testing::AllocationCount();
    for (const auto& mesh : replacing) ASSERT_NE(cache.Get(mesh), nullptr);
    EXPECT_EQ(engine::testing::AllocationCount() - before, 0);
    EXPECT_EQ(cache.Size(), replacing.size());
    EXPECT_EQ(cache.Get(replacing[3])->indexCount, static_cast<int>(replacing[3]->indices.size()));
  }
}

// A battle that opens new chunks holds more meshes at once than ever before: once the spare
// entries run out, the next ones are made a quarter of the cache at a time, so the new meshes
// after the first allocate nothing until that quarter is used up.
TEST_F(RendererMeshCache, MeshesBeyondTheSparesFindAQuarterMoreMadeAtOnce) {
  engine::GpuMeshCache cache(0);
  std::vector<std::shared_ptr<engine::Mesh>> held;
  constexpr size_t kSpares = 256;              // made with the cache
  constexpr size_t kQuarter = kSpares / 4;     // made when the 257th mesh arrives
  for (size_t i = 0; i < kSpares + 1 + kQuarter; ++i) held.push_back(engine::MeshPrimitives::Box());
  for (size_t i = 0; i <= kSpares; ++i) ASSERT_NE(cache.Get(held[i]), nullptr);
  const std::int64_t before = engine::testing::AllocationCount();
  for (size_t i = kSpares + 1; i < kSpares + kQuarter; ++i) ASSERT_NE(cache.Get(held[i]), nullptr);
  EXPECT_EQ(engine::testing::AllocationCount() - before, 0);
  EXPECT_EQ(cache.Size(), kSpares + kQuarter);
  ASSERT_NE(cache.Get(held.back()), nullptr);  // past the quarter: made again, still drawn
  EXPECT_EQ(cache.Size(), held.size());
}

// A planet whose chunks are swapped every frame, one at a time or all at once as a strike does,
// renders its frames without allocating: the new meshes take the entries the old ones left.
TEST_F(RendererMeshCache, FramesThatSwapChunkMeshesAllocateNothing) {
  struct Case {
    const char* name;
    size_t swapsPerFrame;  // while counted; one a frame before
  };
  for (const Case& c : {Case{"one chunk a frame", 1}, Case{"every chunk at once", 4}}) {
    SCOPED_TRACE(c.name);
    MakeCamera();
    auto rock = std::make_shared<engine::Material>();
    rock->shader = engine::ShaderKind::PlanetTriplanar;
    std::vector<engine::MeshRenderer*> chunks;
    for (int i = 0; i < 4; ++i) {
      auto* chunk = GameObject::Create("Chunk")->AddComponent<engine::MeshRenderer>();
      chunk->transform->SetPosition({static_cast<float>(i) * 3.0f - 4.5f, 0, 0});
      chunk->mesh = engine::MeshPrimitives::Sphere(0.9f, 12, 6);
      chunk->sharedMaterial = rock;
      chunks.push_back(chunk);
    }
    constexpr int kWarmUpFrames = 10, kCountedFrames = 30;
    std::vector<std::shared_ptr<engine::Mesh>> swapped;
    for (size_t i = 0; i < kWarmUpFrames + kCountedFrames * c.swapsPerFrame; ++i) {
      swapped.push_back(engine::MeshPrimitives::Sphere(0.9f, 12, 6));
    }
    size_t next = 0;
    for (int frame = 0; frame < kWarmUpFrames; ++frame) {
      chunks[static_cast<size_t>(frame) % chunks.size()]->mesh = std::move(swapped[next++]);
      Step();
    }
    const std::int64_t before = engine::testing::AllocationCount();
    for (int frame = 0; frame < kCountedFrames; ++frame) {
      for (size_t s = 0; s < c.swapsPerFrame; ++s) chunks[(next + s) % chunks.size()]->mesh = std::move(swapped[next + s]);
      next += c.swapsPerFrame;
      Step();
    }
    EXPECT_EQ(engine::testing::AllocationCount() - before, 0);
    EXPECT_EQ(Platform().GetRenderer().LastFrameStats().sceneDrawCalls, 4);
    for (engine::MeshRenderer* chunk : chunks) chunk->gameObject->SetActive(false);
    engine::Camera::Main()->gameObject->SetActive(false);
  }
}

TEST_F(RendererMeshCache, MeshesWithoutColoursDrawWhiteBesideColouredOnes) {
  MakeCamera();
  auto unlit = std::make_shared<engine::Material>();
  unlit->shader = engine::ShaderKind::Unlit;
  auto plain = engine::MeshPrimitives::Quad(6.0f, 6.0f);
  auto tinted = engine::MeshPrimitives::Quad(6.0f, 6.0f);
  tinted->colors.assign(tinted->positions.size(), glm::vec4(0, 1, 0, 1));
  tinted->MarkChanged();
  for (const auto& [mesh, x] : {std::pair{plain, -4.0f}, std::pair{tinted, 4.0f}}) {
    auto* r = GameObject::Create("Quad")->AddComponent<engine::MeshRenderer>();
    r->transform->SetPosition({x, 0, 0});
    r->mesh = mesh;
    r->sharedMaterial = unlit;
  }
  const auto image = Frame();
  const glm::vec3 left = engine::Camera::Main()->WorldToScreenPoint({-4, 0, 0});
  const glm::vec3 right = engine::Camera::Main()->WorldToScreenPoint({4, 0, 0});
  EXPECT_EQ(Pixel(*image, static_cast<int>(left.x), static_cast<int>(left.y)), glm::vec4(1, 1, 1, 1));
  EXPECT_EQ(Pixel(*image, static_cast<int>(right.x), static_cast<int>(right.y)), glm::vec4(0, 1, 0, 1));
}

}  // namespace
}  // namespace platform
