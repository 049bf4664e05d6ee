#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/StaticBatcher.h"

namespace engine {
namespace {

// A planet of 200 static chunk renderers under one parent, all with the planet material.
class StaticBatcherTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    planet = GameObject::Create("Planet");
    material = std::make_shared<Material>();
    for (int i = 0; i < 200; ++i) {
      GameObject* chunk = GameObject::Create("Chunk", planet->transform);
      chunk->transform->SetLocalPosition({static_cast<float>(i % 10), static_cast<float>(i / 10), 0.0f});
      auto* r = chunk->AddComponent<MeshRenderer>();
      r->mesh = MeshPrimitives::Box();
      r->sharedMaterial = material;
      r->isStatic = true;
      chunks.push_back(r);
    }
  }
  void Update() { batcher.Update(chunks, fallback); }
  size_t Triangles() const {
    size_t n = 0;
    for (const auto& b : batcher.Batches()) n += b->mesh->indices.size() / 3;
    return n;
  }

  GameObject* planet = nullptr;
  std::shared_ptr<Material> material;
  std::shared_ptr<Material> fallback = std::make_shared<Material>();
  std::vector<MeshRenderer*> chunks;
  StaticBatcher batcher;
};

TEST_F(StaticBatcherTest, ChunksMergeIntoFewBatchesRebuiltOnlyWhereSomethingChanged) {
  Update();
  EXPECT_EQ(batcher.Batches().size(), 200 / StaticBatcher::kMaxMembers + 1);
  EXPECT_EQ(Triangles(), 200u * 12u);
  // Baked in the planet's space: the second chunk's box sits one unit along x.
  EXPECT_NEAR(batcher.Batches()[0]->mesh->positions[24].x, 0.5f, 1e-5f);

  Update();
  EXPECT_EQ(batcher.LastRebuildCount(), 0);

  planet->transform->SetPosition({10, 0, 0});  // the planet moves: the batches follow without a rebuild
  planet->transform->SetRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
  Update();
  EXPECT_EQ(batcher.LastRebuildCount(), 0);

  chunks[37]->mesh = MeshPrimitives::Sphere(0.5f, 8, 4);  // a remeshed chunk
  Update();
  EXPECT_EQ(batcher.LastRebuildCount(), 1);

  chunks[5]->mesh->positions[0].x += 0.1f;  // edited in place
  chunks[5]->mesh->MarkChanged();
  chunks[5]->transform->SetLocalPosition({0, 0, 3});
  Update();
  EXPECT_EQ(batcher.LastRebuildCount(), 1);
}

TEST_F(StaticBatcherTest, ChunksThatLeaveDropOutOfTheirBatch) {
  Update();
  std::vector<MeshRenderer*> fewer(chunks.begin() + 16, chunks.end());  // the first batch's chunks are gone
  batcher.Update(fewer, fallback);
  EXPECT_EQ(Triangles(), 184u * 12u);
  EXPECT_EQ(batcher.Batches().size(), 184 / StaticBatcher::kMaxMembers + 1);
  // A chunk that changes material moves to another batch.
  fewer[0]->sharedMaterial = std::make_shared<Material>();
  batcher.Update(fewer, fallback);
  EXPECT_EQ(Triangles(), 184u * 12u);
  EXPECT_EQ(batcher.Batches().size(), 184 / StaticBatcher::kMaxMembers + 2);
}

TEST_F(StaticBatcherTest, BadMeshIsLeftOutWithOneLogLine) {
  chunks[3]->mesh = MeshPrimitives::Box();
  chunks[3]->mesh->indices[0] = 1000;
  LogCapture log;
  Update();
  Update();
  Update();
  EXPECT_EQ(log.Count(LogLevel::Error, "out of range"), 1);
  EXPECT_EQ(Triangles(), 199u * 12u);
  chunks[3]->mesh->indices[0] = 0;  // repaired
  chunks[3]->mesh->MarkChanged();
  Update();
  EXPECT_EQ(Triangles(), 200u * 12u);
}

}  // namespace
}  // namespace engine
