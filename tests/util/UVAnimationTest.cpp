// Texture scrolling: per-frame advance along the chosen offsets with wrapping into (-1, 1), and
// which material a line scroller and a mesh scroller write.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "util/UVAnimation_LineRenderer.h"
#include "util/UVAnimation_MeshRenderer.h"

namespace {

using engine::Material;

class UVAnimationTest : public engine::EngineTest {
 protected:
  UVAnimation_LineRenderer* LineScroller(const std::shared_ptr<Material>& material, float speed, UVTarget target) {
    engine::GameObject* go = engine::GameObject::Create("Beam");
    auto* line = go->AddComponent<engine::LineRenderer>();
    line->sharedMaterial = material;
    auto* scroller = go->AddComponent<UVAnimation_LineRenderer>();
    scroller->lineRenderer = line;
    scroller->offsetSpeed = speed;
    scroller->uvTarget = target;
    return scroller;
  }
  // No uvTarget is set here, so the mesh checks below rely on the scroller's default moving x.
  UVAnimation_MeshRenderer* MeshScroller(const std::shared_ptr<Material>& material, float speed) {
    engine::GameObject* go = engine::GameObject::Create("Flow");
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->sharedMaterial = material;
    auto* scroller = go->AddComponent<UVAnimation_MeshRenderer>();
    scroller->meshRenderer = renderer;
    scroller->offsetSpeed = speed;
    return scroller;
  }
  // Read from the material, so the tests see what was written there and not just the scroller's
  // own count.
  static glm::vec2 MainOffset(const Material& m) { return m.GetTextureOffset(Material::kMainTex); }
};

TEST_F(UVAnimationTest, OffsetAdvancesByFrameTimeAndWrapsIntoTheOpenUnitRange) {
  struct Case {
    const char* name;
    UVTarget target;
    float speed;
    float dt;
    std::vector<glm::vec2> offsets;  // after each frame
  };
  // Each frame adds speed times dt to the chosen components. Past 1 the whole part is dropped and
  // the sign kept: 0.9 + 0.3 gives 0.2, and -0.9 - 0.3 gives -0.2. The exact cases use 0.5 and
  // 0.25, which floats hold without error, so the sum lands right on 1 or -1 and must become 0. A
  // target outside the known values moves neither component.
  const Case cases[] = {
      {"X", UVTarget::X, 1.0f, 0.3f, {{0.3f, 0}, {0.6f, 0}, {0.9f, 0}, {0.2f, 0}}},
      {"X reaching 1 exactly", UVTarget::X, 1.0f, 0.5f, {{0.5f, 0}, {0, 0}, {0.5f, 0}}},
      {"negative speed", UVTarget::X, -1.0f, 0.3f, {{-0.3f, 0}, {-0.6f, 0}, {-0.9f, 0}, {-0.2f, 0}}},
      {"reaching -1 exactly", UVTarget::X, -2.0f, 0.25f, {{-0.5f, 0}, {0, 0}}},
      {"Y", UVTarget::Y, 0.5f, 0.8f, {{0, 0.4f}, {0, 0.8f}, {0, 0.2f}}},
      {"All", UVTarget::All, 1.0f, 0.4f, {{0.4f, 0.4f}, {0.8f, 0.8f}, {0.2f, 0.2f}}},
      {"no known target", static_cast<UVTarget>(7), 1.0f, 0.4f, {{0, 0}, {0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new material per case, so no offset carries over from the case before.
    auto material = std::make_shared<Material>();
    UVAnimation_LineRenderer* scroller = LineScroller(material, c.speed, c.target);
    for (const glm::vec2& expected : c.offsets) {
      Step(c.dt);
      EXPECT_NEAR(MainOffset(*material).x, expected.x, 1e-5f);
      EXPECT_NEAR(MainOffset(*material).y, expected.y, 1e-5f);
    }
    engine::Destroy(scroller->gameObject);
    // Gives the engine a frame to carry out the destroy, with no time passing.
    Step(0.0f);
  }
}

TEST_F(UVAnimationTest, LineScrollersShareTheMaterialMeshScrollersEachHaveTheirOwn) {
  auto shared = std::make_shared<Material>();
  UVAnimation_LineRenderer* first = LineScroller(shared, 0.1f, UVTarget::X);
  UVAnimation_LineRenderer* second = LineScroller(shared, 0.3f, UVTarget::X);
  Step(1.0f);
  Step(1.0f);
  // Each scroller keeps its own running offset, 2 x 0.1 and 2 x 0.3, though both write to one
  // material. If they read the offset back from it, they would add to each other's.
  EXPECT_NEAR(first->Offset().x, 0.2f, 1e-5f);
  EXPECT_NEAR(second->Offset().x, 0.6f, 1e-5f);
  // Holds only while the scroller created second also updates second.
  EXPECT_NEAR(MainOffset(*shared).x, 0.6f, 1e-5f);  // the value written last

  auto meshMaterial = std::make_shared<Material>();
  UVAnimation_MeshRenderer* a = MeshScroller(meshMaterial, 0.1f);
  UVAnimation_MeshRenderer* b = MeshScroller(meshMaterial, 0.3f);
  Step(1.0f);
  // The source material stays at 0, because material() gives each renderer its own instance to
  // write to. Through sharedMaterial the two would overwrite each other as the lines do.
  EXPECT_EQ(MainOffset(*meshMaterial), glm::vec2(0.0f));
  EXPECT_NEAR(MainOffset(*a->meshRenderer->material()).x, 0.1f, 1e-5f);
  EXPECT_NEAR(MainOffset(*b->meshRenderer->material()).x, 0.3f, 1e-5f);
}

// One scroller has no line bound, the other a line whose material is null. The frame must pass
// without using either, and the offset must not build up meanwhile.
TEST_F(UVAnimationTest, WithoutARendererOrMaterialNothingScrolls) {
  engine::GameObject* go = engine::GameObject::Create("Bare");
  auto* scroller = go->AddComponent<UVAnimation_LineRenderer>();
  auto* line = go->AddComponent<engine::LineRenderer>();
  auto* unbound = go->AddComponent<UVAnimation_LineRenderer>();
  unbound->lineRenderer = line;  // a line with no material
  Step(0.5f);
  EXPECT_EQ(scroller->Offset(), glm::vec2(0.0f));
  EXPECT_EQ(unbound->Offset(), glm::vec2(0.0f));
}

}  // namespace
