#include <string>

#include "GlFrameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"

namespace platform {
namespace {

using engine::GameObject;

// Materials of closed primitives cull their back faces to spare a software rasteriser their
// set-up: that is only sound while every cut of every closed primitive is closed and wound
// outwards, so that what culling drops is hidden anyway.
class ClosedPrimitiveCulling : public GlFrameTest {
 protected:
  void SetUp() override {
    platform::GlFrameTest::SetUp();
    if (IsSkipped()) return;
    auto* camera = GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    camera->transform->SetPosition({0, 0, -3});
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = {0, 0, 0, 1};
  }
};

TEST_F(ClosedPrimitiveCulling, EveryCutOfAClosedPrimitiveShowsTheSamePixelsWithItsBackFacesCulled) {
  auto* shape = GameObject::Create("Shape")->AddComponent<engine::MeshRenderer>();
  shape->sharedMaterial = std::make_shared<engine::Material>();
  shape->sharedMaterial->shader = engine::ShaderKind::Unlit;
  shape->sharedMaterial->color = {1.0f, 0.55f, 0.1f, 1.0f};
  for (const char* name : {"Box", "Sphere", "Cylinder", "Cone", "Capsule", "Torus"}) {
    int cut = 0;
    for (std::shared_ptr<engine::Mesh> mesh = engine::MeshPrimitives::Shared(name); mesh; mesh = mesh->coarser, ++cut) {
      for (const float turn : {50.0f, 230.0f}) {  // seen from both sides
        SCOPED_TRACE(std::string(name) + " cut " + std::to_string(cut) + " turned " + std::to_string(turn));
        shape->transform->SetRotation(glm::quat(glm::radians(glm::vec3(35.0f, turn, 20.0f))));
        shape->mesh = mesh;
        shape->sharedMaterial->culling = engine::FaceCulling::Off;
        const auto both = Frame();
        shape->sharedMaterial->culling = engine::FaceCulling::Back;
        const auto front = Frame();
        int lit = 0;
        for (int y = 0; y < kHeight; ++y) {
          for (int x = 0; x < kWidth; ++x) lit += Pixel(*both, x, y).r > 0.5f ? 1 : 0;
        }
        EXPECT_GT(lit, 200) << "the shape fills part of the frame";
        EXPECT_EQ(front->pixels, both->pixels) << "culling dropped faces that show";
      }
    }
  }
}

}  // namespace
}  // namespace platform
