#include "GlFrameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"

namespace platform {
namespace {

using engine::GameObject;

class OcclusionCulling : public GlFrameTest {
 protected:
  void SetUp() override {
    platform::GlFrameTest::SetUp();
    if (IsSkipped()) return;
    camera = GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    camera->transform->SetPosition({0, 0, -20});
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = {0, 0, 0, 1};
  }
  void TearDown() override {
    if (IsSkipped()) return;
    Platform().GetRenderer().SetOcclusionCulling(true);
    platform::GlFrameTest::TearDown();
  }
  engine::MeshRenderer* Sphere(const glm::vec3& at, float radius, const glm::vec4& color, bool culled) {
    GameObject* go = GameObject::Create("Sphere");
    go->transform->SetPosition(at);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::MeshPrimitives::Sphere(radius, 32, 16);
    r->sharedMaterial = std::make_shared<engine::Material>();
    r->sharedMaterial->color = color;
    r->occlusionCulled = culled;
    return r;
  }
  glm::vec4 At(const engine::Texture2D& image, const glm::vec3& world) const {
    const glm::vec3 p = camera->WorldToScreenPoint(world);
    return Pixel(image, static_cast<int>(p.x), static_cast<int>(p.y));
  }
  int Occluded() { return Platform().GetRenderer().LastFrameStats().occludedDraws; }

  engine::Camera* camera = nullptr;
};

TEST_F(OcclusionCulling, AHiddenPieceIsSkippedWithoutChangingAPixelAndDrawnTheFrameItShows) {
  engine::MeshRenderer* wall = Sphere({0, 0, -5}, 4.0f, {1, 0, 0, 1}, false);
  Sphere({0, 0, 5}, 1.0f, {0, 1, 0, 1}, true);        // behind the wall
  Sphere({3.5f, 0, -10}, 0.5f, {0, 0, 1, 1}, true);  // in plain view
  Frame();  // new pieces are drawn: nothing is known of them yet
  const auto culled = Frame();
  EXPECT_EQ(Occluded(), 1) << "the piece behind the wall";
  EXPECT_GT(At(*culled, {3.5f, 0, -10.5f}).b, 0.2f) << "the piece in view is drawn";

  Platform().GetRenderer().SetOcclusionCulling(false);
  const auto everything = Frame();
  EXPECT_EQ(Occluded(), 0);
  EXPECT_EQ(culled->pixels, everything->pixels) << "skipping the hidden piece changed the picture";
  Platform().GetRenderer().SetOcclusionCulling(true);
  Frame();
  EXPECT_EQ(Occluded(), 1);

  // The wall goes: the piece behind it shows in that very frame.
  wall->transform->SetPosition({0, 40, -5});
  const auto opened = Frame();
  EXPECT_EQ(Occluded(), 0);
  EXPECT_GT(At(*opened, {0, 0, 4}).g, 0.2f) << "the piece that came into view was a frame late";
}

// A piece gone long enough gives its entry up; the entry serves the next piece (here the same one
// back), which is drawn when it comes and culled again once it is known to be hidden.
TEST_F(OcclusionCulling, APieceThatComesBackAfterALongAbsenceIsDrawnThenCulledAgain) {
  Sphere({0, 0, -5}, 4.0f, {1, 0, 0, 1}, false);
  engine::MeshRenderer* hidden = Sphere({0, 0, 5}, 1.0f, {0, 1, 0, 1}, true);
  Frame();
  Frame();
  ASSERT_EQ(Occluded(), 1);
  hidden->SetEnabled(false);
  StepFrames(200);
  EXPECT_EQ(Occluded(), 0);
  hidden->SetEnabled(true);
  Frame();
  EXPECT_EQ(Occluded(), 0) << "nothing is known of it: drawn";
  Frame();
  EXPECT_EQ(Occluded(), 1);
}

}  // namespace
}  // namespace platform
