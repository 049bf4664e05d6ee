#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/resources/Layers.h"
#include "voxel/ChunkReducer.h"
#include "voxel/VoxelModifier.h"
#include "voxel/VoxelSurfaceBuilder.h"
#include "voxel/VoxelSurfaceCollider.h"
#include "voxel/VoxelTestSupport.h"
#include "voxel/VoxelVolume.h"
#include "voxel/VoxelWorldGenerator.h"

namespace voxel {
namespace {

constexpr std::uint32_t kPlanetMask = engine::Layers::Mask(engine::Layers::kHeavenlyBody);

// The small test planet as scene components on the HeavenlyBody layer.
class VoxelVolumeTest : public engine::EngineTest {
 protected:
  void MakePlanet(int workers, const glm::vec3& position = glm::vec3(0.0f),
                  const glm::quat& rotation = glm::quat(1, 0, 0, 0), float scale = 1.0f) {
    planet = engine::GameObject::Create("Planet");
    planet->SetActive(false);
    planet->layer = engine::Layers::kHeavenlyBody;
    planet->transform->SetPosition(position);
    planet->transform->SetRotation(rotation);
    planet->transform->SetLocalScale(glm::vec3(scale));
    volume = planet->AddComponent<VoxelVolume>();
    volume->chunkCounts = glm::ivec3(4);
    volume->workerCount = workers;
    generator = planet->AddComponent<VoxelWorldGenerator>();
    generator->settings = testing::SmallPlanet();
    planet->SetActive(true);
  }

  // Regenerates and steps frames (checking what is shown after each) until the load completes
  // and the render meshes are reduced; a volume with workers is waited for instead.
  void Load() {
    int completions = 0;
    volume->SetLoadCompleteCallback([&] { ++completions; });
    generator->ReInitAndApply();
    if (volume->Volume().WorkerCount() > 0) {
      volume->Finish();
    } else {
      StepChecked([&] { return completions > 0; });
      StepChecked([&] { return !volume->Volume().IsBusy(); });
    }
    ASSERT_EQ(completions, 1);
  }

  // Steps frames until `done`, checking after each frame that the chunk renderers show exactly
  // the live surfaces and that a renderer's mesh changed exactly when its surface or its render
  // mesh was swapped.
  void StepChecked(const std::function<bool()>& done) {
    for (int frame = 0; frame < 200 && !done(); ++frame) {
      std::vector<const engine::Mesh*> before(volume->Volume().ChunkCount(), nullptr);
      for (int c = 0; c < volume->Volume().ChunkCount(); ++c) {
        if (engine::MeshRenderer* r = volume->ChunkRenderer(c)) before[c] = r->mesh.get();
      }
      Step();
      const std::vector<int>& swapped = volume->Volume().SwappedChunks();
      const std::vector<int>& reduced = volume->Volume().ReducedChunks();
      for (int c = 0; c < volume->Volume().ChunkCount(); ++c) {
        ExpectShown(c);
        const engine::MeshRenderer* r = volume->ChunkRenderer(c);
        const bool changed = r && r->mesh.get() != before[c];
        const bool wasSwapped = std::find(swapped.begin(), swapped.end(), c) != swapped.end();
        const bool wasReduced = std::find(reduced.begin(), reduced.end(), c) != reduced.end();
        EXPECT_FALSE(wasSwapped && wasReduced) << "chunk " << c << ": reduced from a surface no longer live";
        // Only what is drawn changes with a reduction, and only while the reduced meshes are drawn.
        const bool redrawn = wasSwapped || (wasReduced && volume->ReducesRenderMesh());
        EXPECT_EQ(changed, redrawn && r != nullptr) << "chunk " << c << ": redrawn iff swapped or reduced";
      }
    }
    ASSERT_TRUE(done()) << "did not finish within 200 frames";
  }

  void ExpectShown(int chunk) {
    const ChunkSurface& surface = volume->Volume().Surface(chunk);
    const engine::MeshRenderer* renderer = volume->ChunkRenderer(chunk);
    ASSERT_EQ(renderer != nullptr, !surface.Empty()) << "chunk " << chunk;
    if (!renderer) return;
    EXPECT_TRUE(renderer->gameObject->ActiveInHierarchy());
    EXPECT_EQ(renderer->gameObject->layer, engine::Layers::kHeavenlyBody);
    const ChunkMesh* drawn = volume->ReducesRenderMesh() ? surface.renderMesh.get() : surface.mesh.get();
    EXPECT_EQ(renderer->mesh.get(), drawn) << "chunk " << chunk << " draws its live surface";
  }

  // A mesh as placed in the world.
  struct Placed {
    const engine::Mesh* mesh;
    glm::mat4 localToWorld;
  };
  std::vector<Placed> ShownMeshes() const {
    std::vector<Placed> out;
    for (const engine::MeshRenderer* r : planet->GetComponentsInChildren<engine::MeshRenderer>()) {
      out.push_back({r->mesh.get(), r->transform->LocalToWorldMatrix()});
    }
    return out;
  }
  std::vector<Placed> FullSurfaces() const {
    std::vector<Placed> out;
    for (const ChunkMesh* mesh : testing::LiveMeshes(volume->Volume())) out.push_back({mesh, volume->Volume().LocalToWorld()});
    return out;
  }
  template <class Visit>
  static void ForEachTriangle(const std::vector<Placed>& meshes, const Visit& visit) {
    for (const Placed& placed : meshes) {
      const engine::Mesh& mesh = *placed.mesh;
      const glm::mat4& m = placed.localToWorld;
      for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        visit(glm::vec3(m * glm::vec4(mesh.positions[mesh.indices[t]], 1.0f)),
              glm::vec3(m * glm::vec4(mesh.positions[mesh.indices[t + 1]], 1.0f)),
              glm::vec3(m * glm::vec4(mesh.positions[mesh.indices[t + 2]], 1.0f)));
      }
    }
  }

  // Nearest hit of a ray against the triangles of the meshes.
  static bool BruteForceHit(const std::vector<Placed>& meshes, const glm::vec3& origin, const glm::vec3& dir,
                            float& nearest) {
    nearest = std::numeric_limits<float>::infinity();
    ForEachTriangle(meshes, [&](const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
      const glm::vec3 e1 = b - a, e2 = c - a, p = glm::cross(dir, e2);
      const float det = glm::dot(e1, p);
      if (std::abs(det) < 1e-12f) return;
      const glm::vec3 s = origin - a;
      const float u = glm::dot(s, p) / det;
      const glm::vec3 q = glm::cross(s, e1);
      const float v = glm::dot(dir, q) / det;
      const float d = glm::dot(e2, q) / det;
      if (u >= 0 && v >= 0 && u + v <= 1 && d >= 0) nearest = std::min(nearest, d);
    });
    return std::isfinite(nearest);
  }

  static float DistanceToMeshes(const std::vector<Placed>& meshes, const glm::vec3& point) {
    float nearest = std::numeric_limits<float>::infinity();
    ForEachTriangle(meshes, [&](const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
      nearest = std::min(nearest, testing::PointTriangleDistance(point, a, b, c));
    });
    return nearest;
  }

  glm::vec3 SurfacePoint(const glm::vec3& centre, const glm::vec3& direction) {
    engine::RaycastHit hit;
    EXPECT_TRUE(engine::Physics::Raycast(centre + direction * 20.0f, -direction, 1000.0f, kPlanetMask, hit));
    return hit.point;
  }

  engine::GameObject* planet = nullptr;
  VoxelVolume* volume = nullptr;
  VoxelWorldGenerator* generator = nullptr;
};

TEST_F(VoxelVolumeTest, ShownChunksFollowEverySwapThroughLoadStrikeAndReset) {
  MakePlanet(0);
  EXPECT_NE(planet->GetComponent<VoxelSurfaceCollider>(), nullptr) << "the volume brings its collider";
  Load();
  const std::uint64_t intact = testing::SurfaceHash(volume->Volume());
  const glm::vec3 top = SurfacePoint(glm::vec3(0.0f), glm::vec3(0, 1, 0));
  ASSERT_NE(volume->Volume().ModifySphere(testing::Strike(top, 0.6f)), 0u);
  StepChecked([&] { return !volume->Volume().IsBusy(); });
  EXPECT_NE(testing::SurfaceHash(volume->Volume()), intact);

  // A strike that empties a whole chunk's surface removes that chunk's renderer in the same frame.
  const glm::vec3 side = SurfacePoint(glm::vec3(0.0f), glm::vec3(1, 0, 0));
  ASSERT_NE(volume->Volume().ModifySphere(testing::Strike(side, 1.8f)), 0u);
  StepChecked([&] { return !volume->Volume().IsBusy(); });

  Load();
  EXPECT_EQ(testing::SurfaceHash(volume->Volume()), intact);
  for (int i = 0; i < 5; ++i) Step();
  for (int c = 0; c < volume->Volume().ChunkCount(); ++c) ExpectShown(c);
}

TEST_F(VoxelVolumeTest, LoadCompleteFiresOnceWhenShownAndANewRegistrationReplacesTheOld) {
  MakePlanet(0);
  int first = 0, second = 0;
  bool shownAtCompletion = false;
  volume->SetLoadCompleteCallback([&] { ++first; });
  volume->SetLoadCompleteCallback([&] {
    ++second;
    shownAtCompletion = true;
    for (int c = 0; c < volume->Volume().ChunkCount(); ++c) {
      const ChunkSurface& s = volume->Volume().Surface(c);
      const engine::MeshRenderer* r = volume->ChunkRenderer(c);
      shownAtCompletion &= (r != nullptr) == !s.Empty() && (!r || r->mesh->indices == s.renderMesh->indices);
    }
  });
  generator->ReInitAndApply();
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_TRUE(shownAtCompletion) << "the callback ran before the chunk renderers were refreshed";

  // A registration serves one completion: a later regeneration does not call it again.
  generator->ReInitAndApply();
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_EQ(second, 1);
}

TEST_F(VoxelVolumeTest, PhysicsRaysHitTheShownSurfaceOfAMovedPlanetAndGoIntoHoles) {
  const glm::vec3 centre(10.0f, -2.0f, 3.0f);
  MakePlanet(2, centre, glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 0))), 1.5f);
  volume->Volume().SetKeepsFullMeshes(true);  // to compare rays with
  volume->Finish();  // nothing requested yet: returns at once
  Load();
  const glm::vec3 up = glm::normalize(glm::vec3(0.2f, 1.0f, -0.3f));
  const glm::vec3 top = SurfacePoint(centre, up);
  EXPECT_NEAR(glm::distance(top, centre), 3.0f * 1.5f, 0.6f) << "the planet is placed with its object";
  EXPECT_NE(volume->Volume().ModifySphere(testing::Strike(top, 0.75f)), 0u);
  volume->Finish();

  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(centre + up * 20.0f, -up, 1000.0f, kPlanetMask, hit));
  EXPECT_EQ(hit.collider.Get(), planet->GetComponent<VoxelSurfaceCollider>());
  EXPECT_NEAR(glm::distance(hit.point, top), 0.75f, 0.1f) << "the ray goes into the hole to its floor";
  EXPECT_FALSE(engine::Physics::Raycast(centre + up * 20.0f, -up, 1000.0f,
                                        engine::Layers::Mask(engine::Layers::kDefault), hit));

  // Rays meet the full surface exactly, and what is drawn lies within the reduction's reach of
  // where they meet it (strays stay under three times the aim, scaled with the planet).
  const std::vector<Placed> full = FullSurfaces(), shown = ShownMeshes();
  const float reach = 3.0f * ChunkReducer::kMaxErrorVoxels * volume->Volume().Grid().VoxelSize() * 1.5f;
  const glm::vec3 origins[] = {centre + up * 20.0f, centre + glm::vec3(0, 0, -30), top + up * 2.0f + glm::vec3(0.5f, 0, 0)};
  for (const glm::vec3& origin : origins) {
    const glm::vec3 dir = glm::normalize(top - origin);
    float expected = 0.0f;
    ASSERT_TRUE(BruteForceHit(full, origin, dir, expected));
    ASSERT_TRUE(engine::Physics::Raycast(origin, dir, 1000.0f, kPlanetMask, hit));
    EXPECT_NEAR(hit.distance, expected, 1e-3f) << "collider and full surface disagree";
    EXPECT_LT(DistanceToMeshes(shown, hit.point), reach) << "collider and drawn meshes disagree";
  }
  EXPECT_EQ(engine::Physics::OverlapSphere(top, 0.2f, kPlanetMask).size(), 0u) << "the hole is empty";
  EXPECT_EQ(engine::Physics::OverlapSphere(top, 0.9f, kPlanetMask).size(), 1u);

  // Rock is solid: a ray starting in it (below the hole's floor) hits where it starts.
  const glm::vec3 buried = top - up * 1.5f;
  ASSERT_TRUE(engine::Physics::Raycast(buried, up, 0.3f, kPlanetMask, hit));
  EXPECT_FLOAT_EQ(hit.distance, 0.0f);
  EXPECT_NEAR(glm::distance(hit.point, buried), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::dot(hit.normal, up), -1.0f, 1e-5f) << "the normal faces the ray";
}

TEST_F(VoxelVolumeTest, SurfaceMaterialIsDrawnFromTheRebuildThatFollowsIt) {
  MakePlanet(0);
  auto* builder = planet->AddComponent<VoxelSurfaceBuilder>();
  const auto rock = std::make_shared<engine::Material>();
  const auto ice = std::make_shared<engine::Material>();
  builder->SetSurfaceMaterial(rock);
  Load();
  EXPECT_EQ(volume->DrawnMaterial(), rock);
  for (engine::MeshRenderer* r : planet->GetComponentsInChildren<engine::MeshRenderer>()) {
    EXPECT_EQ(r->sharedMaterial, rock);
  }
  // The material changes with the regeneration that follows, even one with nothing to rebuild.
  builder->SetSurfaceMaterial(ice);
  int completions = 0;
  std::shared_ptr<engine::Material> drawnAtCompletion;
  volume->SetLoadCompleteCallback([&] {
    ++completions;
    drawnAtCompletion = planet->GetComponentInChildren<engine::MeshRenderer>()->sharedMaterial;
  });
  generator->ReInitAndApply();
  StepChecked([&] { return completions > 0; });
  EXPECT_EQ(drawnAtCompletion, ice);
}

// The surface builder's switch picks what the chunk renderers draw, and a strike while the full
// surfaces are drawn shows its full surface. While the reduced ones are drawn, a reduced chunk
// lets its full mesh go (its collider still answers rays); switched to full, the chunks are built
// again to have theirs back, and the reduced ones are drawn meanwhile.
TEST_F(VoxelVolumeTest, SurfaceBuilderSwitchesBetweenReducedAndFullMeshes) {
  MakePlanet(0);
  auto* builder = planet->AddComponent<VoxelSurfaceBuilder>();
  EXPECT_TRUE(builder->reduceRenderMesh);
  Load();
  auto drawsFull = [&](bool full) {
    int shown = 0;
    for (int c = 0; c < volume->Volume().ChunkCount(); ++c) {
      const ChunkSurface& s = volume->Volume().Surface(c);
      const engine::MeshRenderer* r = volume->ChunkRenderer(c);
      if (!r) continue;
      ++shown;
      ASSERT_TRUE(s.Reduced()) << "chunk " << c;
      EXPECT_EQ(r->mesh.get(), full ? s.mesh.get() : s.renderMesh.get()) << "chunk " << c;
      if (full) {
        EXPECT_EQ(s.mesh->Id(), s.fullMeshId) << "chunk " << c;
        EXPECT_EQ(s.mesh->TriangleCount(), s.fullTriangles) << "chunk " << c;
      } else {
        EXPECT_EQ(s.mesh, nullptr) << "chunk " << c << " keeps a full mesh nothing draws";
      }
    }
    EXPECT_GT(shown, 8);
  };
  const std::size_t fullTriangles = volume->Volume().TriangleCount();
  EXPECT_GT(fullTriangles, volume->Volume().RenderTriangleCount());
  drawsFull(false);
  const glm::vec3 top = SurfacePoint(glm::vec3(0.0f), glm::vec3(0, 1, 0));
  EXPECT_GT(glm::length(top), 1.0f) << "rays meet the surface whose full meshes were let go";

  builder->reduceRenderMesh = false;
  Step();
  EXPECT_FALSE(volume->ReducesRenderMesh());
  StepChecked([&] { return !volume->Volume().IsBusy(); });
  drawsFull(true);
  EXPECT_EQ(volume->Volume().TriangleCount(), fullTriangles) << "built again as they were";
  ASSERT_NE(volume->Volume().ModifySphere(testing::Strike(top, 0.6f)), 0u);
  StepChecked([&] { return !volume->Volume().IsBusy(); });
  drawsFull(true);
  builder->reduceRenderMesh = true;
  Step();
  drawsFull(false);
}

// A strike's hole is drawn in the frame its collider goes live, with the very mesh rays meet, so
// what is drawn and what is hit agree exactly; the reduced mesh follows two frames later (one to
// start its work once no edit followed, one to swap it in).
TEST_F(VoxelVolumeTest, AHoleIsDrawnInFullInTheFrameItsColliderGoesLiveThenReduced) {
  MakePlanet(0);
  Load();
  const glm::vec3 up = glm::normalize(glm::vec3(0.3f, 1.0f, -0.2f));
  const glm::vec3 top = SurfacePoint(glm::vec3(0.0f), up);
  const EditTicket ticket = volume->Volume().ModifySphere(testing::Strike(top, 0.6f));
  ASSERT_NE(ticket, 0u);
  std::vector<int> edited;
  StepChecked([&] {
    edited = volume->Volume().SwappedChunks();
    return volume->Volume().IsLive(ticket);
  });
  ASSERT_FALSE(edited.empty());
  int drawnInFull = 0;
  for (int c : edited) {
    const ChunkSurface& surface = volume->Volume().Surface(c);
    const engine::MeshRenderer* r = volume->ChunkRenderer(c);
    ASSERT_EQ(r != nullptr, !surface.Empty());
    if (!r) continue;
    ++drawnInFull;
    EXPECT_EQ(r->mesh.get(), surface.mesh.get()) << "chunk " << c << " draws what its collider holds";
  }
  ASSERT_GT(drawnInFull, 0);
  const std::vector<Placed> shown = ShownMeshes();
  for (const glm::vec3& origin : {top + up * 3.0f, top + up * 2.0f + glm::vec3(0.4f, 0.0f, 0.1f)}) {
    const glm::vec3 dir = glm::normalize(top - up * 0.3f - origin);
    engine::RaycastHit hit;
    float drawn = 0.0f;
    ASSERT_TRUE(engine::Physics::Raycast(origin, dir, 1000.0f, kPlanetMask, hit));
    ASSERT_TRUE(BruteForceHit(shown, origin, dir, drawn));
    EXPECT_NEAR(hit.distance, drawn, 1e-4f) << "the hole drawn is the hole hit";
  }

  auto stepOnce = [&] {
    bool stepped = false;
    StepChecked([&] { return std::exchange(stepped, true); });
  };
  stepOnce();  // no edit followed: the reductions start
  EXPECT_TRUE(volume->Volume().ReducedChunks().empty());
  stepOnce();
  const std::vector<int>& reduced = volume->Volume().ReducedChunks();
  EXPECT_EQ(static_cast<int>(reduced.size()), drawnInFull);
  for (int c : edited) {
    const ChunkSurface& surface = volume->Volume().Surface(c);
    const engine::MeshRenderer* r = volume->ChunkRenderer(c);
    if (!r) continue;
    EXPECT_TRUE(std::find(reduced.begin(), reduced.end(), c) != reduced.end()) << "chunk " << c;
    EXPECT_TRUE(surface.Reduced());
    EXPECT_EQ(r->mesh.get(), surface.renderMesh.get()) << "chunk " << c << " draws its reduction";
  }
  EXPECT_FALSE(volume->Volume().IsBusy());
}

TEST_F(VoxelVolumeTest, ModifierSnapsToTheGridOfItsDepthOnThePlacedVolume) {
  const glm::vec3 centre(0.37f, 1.0f, -2.0f);
  MakePlanet(0, centre, glm::angleAxis(0.4f, glm::vec3(0, 1, 0)), 2.0f);
  auto* modifier = engine::GameObject::Create("Battle")->AddComponent<VoxelModifier>();
  EXPECT_EQ(modifier->TargetVolume(), volume) << "the enabled volume is the default target";
  const glm::vec3 point = centre + glm::vec3(0.3f, 5.9f, 0.11f);
  const glm::vec3 normal(0, 1, 0);
  const float voxel = volume->Volume().Grid().VoxelSize() * 2.0f;  // world units at scale 2
  struct Case {
    int depth;
    float cellVoxels;
  };
  for (const Case c : {Case{7, 1.0f}, Case{6, 2.0f}, Case{4, 8.0f}}) {
    SCOPED_TRACE(c.depth);
    modifier->depth = c.depth;
    const glm::vec3 snapped = modifier->GetVoxelPoint(point, normal, -0.5f);
    const glm::vec3 local(planet->transform->WorldToLocalMatrix() * glm::vec4(snapped, 1.0f));
    const glm::vec3 sample = volume->Volume().Grid().ToSampleSpace(local);
    const glm::vec3 cellIndex = (sample - 0.5f * (c.cellVoxels - 1.0f)) / c.cellVoxels;
    EXPECT_LT(glm::length(cellIndex - glm::round(cellIndex)), 1e-3f) << "on a cell centre";
    const glm::vec3 moved = point - normal * 0.5f * voxel * c.cellVoxels;
    EXPECT_LE(glm::distance(snapped, moved), 0.87f * voxel * c.cellVoxels) << "within half a cell";
  }
  planet->SetActive(false);
  EXPECT_EQ(modifier->GetVoxelPoint(point, normal, -0.5f), point) << "no volume: unchanged";
}

TEST_F(VoxelVolumeTest, DestroyingThePlanetOrTheSceneMidGenerationStopsTheWorkersSafely) {
  MakePlanet(2);
  generator->ReInitAndApply();
  Step();
  engine::Destroy(planet);
  Step();
  EXPECT_EQ(engine::GameObject::Find("Planet"), nullptr);

  MakePlanet(2);
  Load();
  volume->Volume().ModifySphere(testing::Strike(SurfacePoint(glm::vec3(0.0f), glm::vec3(0, 0, 1)), 0.5f));
  generator->settings.seed = 99;  // a new planet: generated on the workers
  generator->ReInitAndApply();
  Step();
  // The fixture's tear-down clears the scene with the work in flight.
}

}  // namespace
}  // namespace voxel
