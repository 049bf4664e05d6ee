#include <gtest/gtest.h>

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
    EngineTest::SetUp();
    camera = GameObject::Create("Camera")->AddComponent<Camera>();
    camera->transform->SetPosition({0, 0, -40});
  }
  GameObject* Weapon(const glm::vec3& at) {
    GameObject* root = GameObject::Create("Weapon");
    root->transform->SetPosition(at);
    Part(root, body, bodyMaterial);
    Part(root, blade, bladeMaterial);
    Part(root, blade, bladeMaterial)->transform->SetLocalPosition({0, 1, 0});
    return root;
  }
  GameObject* Part(GameObject* root, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material) {
    GameObject* part = GameObject::Create("Part", root->transform);
    auto* r = part->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->sharedMaterial = material;
    return part;
  }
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
  for (int i = 0; i < 100; ++i) weapons.push_back(Weapon({static_cast<float>(i % 10) - 5.0f, static_cast<float>(i / 10) - 5.0f, 0.0f}));
  RenderQueue queue = Collect();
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
  EXPECT_EQ(instances, 150u);
}

TEST_F(SceneCollectorTest, ObjectsOutsideTheViewOrItsLayersAreCulled) {
  Weapon({0, 0, 0});
  Weapon({0, 0, -60});   // behind the camera
  Weapon({400, 0, 0});   // far off to the side
  GameObject* hidden = Weapon({1, 0, 0});
  for (Transform* part : hidden->transform->Children()) part->gameObject->layer = 5;
  camera->cullingMask = ~(1u << 5);
  size_t instances = 0;
  for (const DrawItem& item : Collect().opaque) instances += item.instanceCount;
  EXPECT_EQ(instances, 3u);
}

TEST_F(SceneCollectorTest, MeshFilledWithoutMarkChangedIsStillMeasuredForCulling) {
  auto far = std::make_shared<Mesh>();
  far->positions = {{200, 0, 0}, {200, 1, 0}, {0, 0, 0}};  // reaches from off-screen to the centre
  far->indices = {0, 1, 2};
  auto* r = GameObject::Create("Sliver")->AddComponent<MeshRenderer>();
  r->mesh = far;
  r->transform->SetPosition({-100, 0, 0});  // its origin is off-screen; its far end is in view
  EXPECT_EQ(Collect().DrawCount(), 1u);
}

TEST_F(SceneCollectorTest, LinesAndParticlesMergePerMaterialAndBlendedItemsComeFarToNear) {
  auto beam = std::make_shared<Material>();
  beam->shader = ShaderKind::Additive;
  for (float z : {0.0f, 20.0f, -10.0f}) {
    auto* line = GameObject::Create("Beam")->AddComponent<LineRenderer>();
    line->sharedMaterial = beam;
    line->SetPositions({{-1, 0, z}, {1, 0, z}});
  }
  auto glass = std::make_shared<Material>();
  glass->shader = ShaderKind::Transparent;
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
  EXPECT_EQ(lineTriangles, 6u);
}

}  // namespace
}  // namespace engine
