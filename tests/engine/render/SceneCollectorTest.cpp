/*
 * Fills a scene with meshes, lines and particle bursts and checks the render queue that
 * SceneCollector builds from it for one camera. Renderers pass through culling by view, layer and
 * facing, then equal mesh and material pairs are joined into instanced items, while lines and
 * bursts are merged into one mesh per material. The fixture keeps one collector for the whole test
 * because it holds state between frames: merged meshes, buffers and the count from the last pass.
 * Queues own references to what they list, so the tests on lifetime must clear them first.
 */
#include <gtest/gtest.h>

#include "engine/AllocationCounter.h"
#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/SceneCollector.h"

namespace engine {
namespace {

// A camera looking at the origin from 40 units away, and weapons made of a body and two
// spinning parts that share meshes and materials.
class SceneCollectorTest : public EngineTest {
 protected:
  void SetUp() override {
    // An override replaces the base set-up unless it calls it, and the fixture has to be ready
    // before the first object is created.
    EngineTest::SetUp();
    camera = GameObject::Create("Camera")->AddComponent<Camera>();
    camera->transform->SetPosition({0, 0, -40});
  }
  // The three parts are children in a fixed order, body first and then the two blades, and a test
  // below picks the body as child 0. The root has no renderer of its own.
  GameObject* Weapon(const glm::vec3& at) {
    GameObject* root = GameObject::Create("Weapon");
    root->transform->SetPosition(at);
    Part(root, body, bodyMaterial);
    Part(root, blade, bladeMaterial);
    Part(root, blade, bladeMaterial)->transform->SetLocalPosition({0, 1, 0});
    return root;
  }
  // Mesh and material are passed as shared pointers and not copied, so parts built from the same
  // pair can be recognised as instances of each other.
  GameObject* Part(GameObject* root, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material) {
    GameObject* part = GameObject::Create("Part", root->transform);
    auto* r = part->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->sharedMaterial = material;
    return part;
  }
  // Gives each call a new, empty queue, while the collector itself carries over from one call to
  // the next.
  RenderQueue Collect() {
    RenderQueue queue;
    collector.Collect(*camera, queue);
    return queue;
  }

  Camera* camera = nullptr;
  SceneCollector collector;
  std::shared_ptr<Mesh> body = MeshPrimitives::Capsule(0.3f, 1.5f);
  std::shared_ptr<Mesh> blade = MeshPrimitives::Box({1.0f, 0.1f, 0.2f});
  std::shared_ptr<Material> bodyMaterial = std::make_shared<Material>();
  std::shared_ptr<Material> bladeMaterial = std::make_shared<Material>();
};

TEST_F(SceneCollectorTest, IdenticalWeaponsBecomeOneInstancedItemPerPart) {
  std::vector<GameObject*> weapons;
  // A 10 x 10 grid from -5 to 4 in x and y, 40 units from the camera and well inside its view, so
  // culling removes none of the 300 parts.
  for (int i = 0; i < 100; ++i) weapons.push_back(Weapon({static_cast<float>(i % 10) - 5.0f, static_cast<float>(i / 10) - 5.0f, 0.0f}));
  RenderQueue queue = Collect();
  // One item for the 100 bodies and one for the 200 blades, since both blades of a weapon use the
  // same mesh and material.
  ASSERT_EQ(queue.DrawCount(), 2u);
  size_t instances = 0;
  for (const DrawItem& item : queue.opaque) instances += item.instanceCount;
  EXPECT_EQ(instances, 300u);

  // A private material (a scrolling part) is its own item; the rest stay together.
  weapons[7]->transform->GetChild(0)->gameObject->GetComponent<MeshRenderer>()->material();
  EXPECT_EQ(Collect().DrawCount(), 3u);
  // Inactive weapons are not drawn.
  for (int i = 0; i < 50; ++i) weapons[static_cast<size_t>(i)]->SetActive(false);
  queue = Collect();
  instances = 0;
  for (const DrawItem& item : queue.opaque) instances += item.instanceCount;
  // Fifty weapons of three parts remain. Switching off the root removes its children, and weapon 7
  // with its private material is among those gone.
  EXPECT_EQ(instances, 150u);
}

TEST_F(SceneCollectorTest, ObjectsOutsideTheViewOrItsLayersAreCulled) {
  Weapon({0, 0, 0});
  Weapon({0, 0, -60});   // behind the camera
  Weapon({400, 0, 0});   // far off to the side
  GameObject* hidden = Weapon({1, 0, 0});
  // The layer is set on the parts, because the renderers sit there and not on the root.
  for (Transform* part : hidden->transform->Children()) part->gameObject->layer = 5;
  // All bits set but the fifth, so the camera sees every layer except 5.
  camera->cullingMask = ~(1u << 5);
  size_t instances = 0;
  for (const DrawItem& item : Collect().opaque) instances += item.instanceCount;
  // Only the three parts of the weapon at the origin survive.
  EXPECT_EQ(instances, 3u);
}

TEST_F(SceneCollectorTest, MeshFilledWithoutMarkChangedIsStillMeasuredForCulling) {
  auto far = std::make_shared<Mesh>();
  far->positions = {{200, 0, 0}, {200, 1, 0}, {0, 0, 0}};  // reaches from off-screen to the centre
  far->indices = {0, 1, 2};
  auto* r = GameObject::Create("Sliver")->AddComponent<MeshRenderer>();
  r->mesh = far;
  // In world space the triangle runs from x = -100 to x = 100, straight across the view. A radius
  // still at 0 would shrink it to its off-screen origin and cull it.
  r->transform->SetPosition({-100, 0, 0});  // its origin is off-screen; its far end is in view
  EXPECT_EQ(Collect().DrawCount(), 1u);
}

TEST_F(SceneCollectorTest, LinesAndParticlesMergePerMaterialAndBlendedItemsComeFarToNear) {
  auto beam = std::make_shared<Material>();
  beam->shader = ShaderKind::Additive;
  // The beams lie 40, 60 and 30 units from the camera, deliberately not in order of distance.
  for (float z : {0.0f, 20.0f, -10.0f}) {
    auto* line = GameObject::Create("Beam")->AddComponent<LineRenderer>();
    line->sharedMaterial = beam;
    line->SetPositions({{-1, 0, z}, {1, 0, z}});
  }
  auto glass = std::make_shared<Material>();
  glass->shader = ShaderKind::Transparent;
  // Only 10 units from the camera, the glass is the nearest blended object and so must come last.
  Part(GameObject::Create("Near"), body, glass)->transform->SetPosition({0, 0, -30});
  for (int i = 0; i < 3; ++i) GameObject::Create("Sparks")->AddComponent<ParticleBurst>();

  RenderQueue queue = Collect();
  EXPECT_TRUE(queue.opaque.empty());
  ASSERT_EQ(queue.blended.size(), 3u);  // every line in one item, every burst in one, the glass body
  for (size_t i = 1; i < queue.blended.size(); ++i) EXPECT_GE(queue.blended[i - 1].distance, queue.blended[i].distance);
  EXPECT_EQ(queue.blended.back().material, glass);
  size_t lineTriangles = 0;
  for (const DrawItem& item : queue.blended) {
    if (item.material == beam) lineTriangles = item.mesh->indices.size() / 3;
  }
  // Three lines of one segment each, with two triangles for a segment.
  EXPECT_EQ(lineTriangles, 6u);
}

// A flat square facing `normal` (one of the axes), as one closed piece of a surface would be.
std::shared_ptr<Mesh> Facing(const glm::vec3& normal) {
  auto mesh = std::make_shared<Mesh>();
  // Takes an axis that is not parallel to the normal; with a parallel one the cross product below
  // would be zero and the square would collapse.
  const glm::vec3 u = std::abs(normal.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  // With v = normal x u, the product u x v gives the normal back, so the winding 0, 1, 2 faces the
  // way the caller asked for.
  const glm::vec3 v = glm::cross(normal, u);
  mesh->positions = {-u - v, u - v, u + v, -u + v};
  mesh->indices = {0, 1, 2, 0, 2, 3};
  mesh->MarkChanged();
  return mesh;
}

TEST_F(SceneCollectorTest, PiecesTurnedWhollyAwayAreLeftOutOnlyWhenTheirMaterialHidesBackFaces) {
  struct Case {
    const char* name;
    glm::vec3 normal;
    glm::vec3 at;
    FaceCulling culling;
    ShaderKind shader;
    bool drawn;
  };
  // The camera is at (0, 0, -40), so a normal of -Z looks at it. For the side pieces at x = 10 the
  // direction to the camera is (-10, 0, -40): a normal of -X has a positive dot product with it
  // and +X a negative one. Facing is thus judged from the piece's position and not from the view
  // direction alone. Auto hides back faces for the planet shader but not for Lit.
  const Case cases[] = {
      {"planet piece facing the camera", {0, 0, -1}, {0, 0, 0}, FaceCulling::Auto, ShaderKind::PlanetTriplanar, true},
      {"planet piece facing away", {0, 0, 1}, {0, 0, 0}, FaceCulling::Auto, ShaderKind::PlanetTriplanar, false},
      {"planet piece seen edge-on", {1, 0, 0}, {0, 0, 0}, FaceCulling::Auto, ShaderKind::PlanetTriplanar, true},
      {"side piece turned to the camera", {-1, 0, 0}, {10, 0, 0}, FaceCulling::Auto, ShaderKind::PlanetTriplanar, true},
      {"side piece turned from the camera", {1, 0, 0}, {10, 0, 0}, FaceCulling::Auto, ShaderKind::PlanetTriplanar, false},
      {"lit piece facing away (two-sided)", {0, 0, 1}, {0, 0, 0}, FaceCulling::Auto, ShaderKind::Lit, true},
      {"lit closed piece facing away", {0, 0, 1}, {0, 0, 0}, FaceCulling::Back, ShaderKind::Lit, false},
      {"planet piece asked for both sides", {0, 0, 1}, {0, 0, 0}, FaceCulling::Off, ShaderKind::PlanetTriplanar, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto material = std::make_shared<Material>();
    material->shader = c.shader;
    material->culling = c.culling;
    GameObject* root = GameObject::Create("Piece");
    root->transform->SetPosition(c.at);
    Part(root, Facing(c.normal), material);
    EXPECT_EQ(Collect().DrawCount(), c.drawn ? 1u : 0u);
    // The counter covers the latest Collect only, and it shows that the piece was dropped for its
    // facing and not by another kind of culling.
    EXPECT_EQ(collector.LastBackFacingCount(), c.drawn ? 0 : 1);
    // Switched off so that the next case counts its own piece and nothing left from this one.
    root->SetActive(false);
  }
}

// The camera sees a unit at unit distance as 360 / tan(30 deg) = 624 pixels of a 720-pixel
// view: the shared sphere (radius 0.5) shows 125 pixels wide in radius at 2.5 units, 7.8 at 40
// and 3.1 at 100.
TEST_F(SceneCollectorTest, ASmallShowingRoundShapeIsDrawnByACoarserCut) {
  const std::shared_ptr<Mesh> sphere = MeshPrimitives::Shared("Sphere");
  // Both coarser levels must exist, since the table below takes their addresses.
  ASSERT_TRUE(sphere->coarser && sphere->coarser->coarser);
  const std::shared_ptr<Material> material = std::make_shared<Material>();
  GameObject* root = GameObject::Create("Spheres");
  struct Case {
    float z;
    int viewportHeight;
    const Mesh* expected;
  };
  // Distance is z + 40. Tripling the viewport height triples the size in pixels, so the same
  // sphere 40 units away goes from 7.8 to 23 and needs the full mesh again. At z = -39.8 the eye
  // is 0.2 units from the centre, inside the radius of 0.5, where a projected size is no guide and
  // the finest mesh is used.
  const Case cases[] = {
      {-37.5f, 720, sphere.get()},                    // close: every triangle
      {0.0f, 720, sphere->coarser.get()},             // 7.8 px
      {60.0f, 720, sphere->coarser->coarser.get()},   // 3.1 px, within the second cut's reach (3.3)
      {0.0f, 2160, sphere.get()},                     // 23 px: beyond the first cut's reach (13)
      {60.0f, 2160, sphere->coarser.get()},           // 9.4 px
      {-39.8f, 720, sphere.get()},                    // the eye inside its bounds
  };
  GameObject* part = Part(root, sphere, material);
  for (const Case& c : cases) {
    part->transform->SetPosition({0.0f, 0.0f, c.z});
    RenderQueue queue;
    collector.Collect(*camera, queue, c.viewportHeight);
    ASSERT_EQ(queue.opaque.size(), 1u) << c.z;
    EXPECT_EQ(queue.opaque[0].mesh.get(), c.expected) << "at z " << c.z << ", " << c.viewportHeight << " px high";
  }
  // Copies at different distances are drawn by their own cuts, each cut's copies instanced.
  part->transform->SetPosition({0.0f, 0.0f, 0.0f});
  // Together with the first part this makes four spheres. Those at z = 0, 0 and 1 show about 7.8
  // pixels and share the first cut, and the one at -37.5 keeps the full mesh.
  for (const float z : {0.0f, 1.0f, -37.5f}) Part(root, sphere, material)->transform->SetPosition({0.0f, 0.0f, z});
  const RenderQueue queue = Collect();
  ASSERT_EQ(queue.opaque.size(), 2u);
  for (const DrawItem& item : queue.opaque) {
    EXPECT_EQ(item.instanceCount, item.mesh == sphere ? 1u : 3u);
  }
}

TEST_F(SceneCollectorTest, SteadyFramesCollectWithoutAllocating) {
  for (int i = 0; i < 100; ++i) Weapon({static_cast<float>(i % 10) - 5.0f, static_cast<float>(i / 10) - 5.0f, 0.0f});
  auto rock = std::make_shared<Material>();
  rock->shader = ShaderKind::PlanetTriplanar;
  for (int i = 0; i < 30; ++i) {
    // Every call to Sphere builds a new mesh, so the chunks cannot be instanced even though their
    // shapes and material are the same.
    Part(GameObject::Create("Chunk"), MeshPrimitives::Sphere(1.0f, 8, 4), rock)->transform->SetPosition({i - 15.0f, 8, 0});
  }
  auto beam = std::make_shared<Material>();
  beam->shader = ShaderKind::Additive;
  // One line in world space and one in local space, so that converting points to world positions
  // is covered by the allocation check too.
  for (bool world : {true, false}) {
    auto* line = GameObject::Create("Beam")->AddComponent<LineRenderer>();
    line->sharedMaterial = beam;
    line->useWorldSpace = world;
    line->SetPositions({{-3, 0, 0}, {0, 1, 0}, {3, 0, 0}});
  }
  for (int i = 0; i < 3; ++i) GameObject::Create("Sparks")->AddComponent<ParticleBurst>();
  // The queue is reused from frame to frame; a new one each time would have to allocate its lists
  // again.
  RenderQueue queue;
  // The first frames may allocate while buffers grow to the size of the scene. Counting starts
  // after them.
  for (int frame = 0; frame < 3; ++frame) collector.Collect(*camera, queue);
  const std::int64_t before = testing::AllocationCount();
  for (int frame = 0; frame < 10; ++frame) collector.Collect(*camera, queue);
  EXPECT_EQ(testing::AllocationCount() - before, 0);
  EXPECT_EQ(queue.DrawCount(), 2u + 30u + 2u);  // instanced parts, one per chunk, beams, sparks
  // The 300 weapon parts count one by one though they fill just two items, while the merged beams
  // and the merged sparks count as one instance each.
  EXPECT_EQ(queue.InstanceCount(), 300u + 30u + 2u);
}

TEST_F(SceneCollectorTest, AMaterialLongUnusedLetsGoOfItsMergedMesh) {
  auto beam = std::make_shared<Material>();
  beam->shader = ShaderKind::Additive;
  auto* line = GameObject::Create("Beam")->AddComponent<LineRenderer>();
  line->sharedMaterial = beam;
  line->SetPositions({{-1, 0, 0}, {1, 0, 0}});
  RenderQueue queue = Collect();
  ASSERT_EQ(queue.blended.size(), 1u);
  // Weak pointers let the test watch the mesh and the material without keeping them alive.
  const std::weak_ptr<Mesh> merged = queue.blended[0].mesh;
  const std::weak_ptr<Material> kept = beam;
  // The queue holds a strong reference to the merged mesh, which would hide whether the collector
  // itself keeps it.
  queue.Clear();
  line->gameObject->SetActive(false);
  beam.reset();
  // Idles for exactly the number of frames allowed, the last moment at which the mesh must still
  // exist.
  for (int frame = 0; frame < SceneCollector::kIdleFramesKept; ++frame) collector.Collect(*camera, queue);
  EXPECT_FALSE(merged.expired()) << "kept while the effect may come back";
  line->gameObject->SetActive(true);
  collector.Collect(*camera, queue);
  ASSERT_EQ(queue.blended.size(), 1u);
  EXPECT_EQ(queue.blended[0].mesh, merged.lock()) << "a returning effect reuses its mesh";
  queue.Clear();
  line->gameObject->SetActive(false);
  // The test's own pointer is already reset and this was the renderer's, so from here only the
  // collector can keep the material alive.
  line->sharedMaterial.reset();
  // Runs kIdleFramesKept + 2 frames, which takes the idle count past the limit.
  for (int frame = 0; frame <= SceneCollector::kIdleFramesKept + 1; ++frame) collector.Collect(*camera, queue);
  queue.Clear();
  EXPECT_TRUE(merged.expired());
  EXPECT_TRUE(kept.expired());
}

}  // namespace
}  // namespace engine
