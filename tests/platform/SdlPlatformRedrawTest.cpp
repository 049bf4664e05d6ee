/*
 * These tests check that Redraw renders the current scene without advancing the game. The fixture
 * sets a white unlit box before a black background, so one pixel tells whether the box is at a
 * spot. Each change needs a Redraw before ReadPixels can show it.
 */
#include <gtest/gtest.h>

#include "GlFrameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"

namespace platform {
namespace {

using engine::GameObject;

class SdlPlatformRedraw : public GlFrameTest {
 protected:
  void SetUp() override {
    platform::GlFrameTest::SetUp();
    // A return from the base SetUp does not end this one, so it has to stop here itself when there
    // is nothing to build on.
    if (!shared) return;
    camera = GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    camera->transform->SetPosition({0, 0, -20});
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = {0, 0, 0, 1};
    GameObject* go = GameObject::Create("Box");
    box = go->AddComponent<engine::MeshRenderer>();
    box->mesh = engine::MeshPrimitives::Box(glm::vec3(4.0f));
    box->sharedMaterial = std::make_shared<engine::Material>();
    box->sharedMaterial->shader = engine::ShaderKind::Unlit;
    box->sharedMaterial->color = {1, 1, 1, 1};
  }
  bool LitAt(const engine::Texture2D& image, const glm::vec3& world) {
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    // Red is near 1 on the box and 0 on the background, so the threshold separates them clearly.
    return Pixel(image, static_cast<int>(screen.x), static_cast<int>(screen.y)).r > 0.5f;
  }

  engine::Camera* camera = nullptr;
  engine::MeshRenderer* box = nullptr;
};

// A measurement redraws the scene as it stands, changed between frames, without stepping the game.
TEST_F(SdlPlatformRedraw, DrawsTheSceneAsItStandsWithoutAFrame) {
  // The spots are 16 units apart, too far for the box to cover both.
  const glm::vec3 left{-8, 0, 0}, right{8, 0, 0};
  box->transform->SetPosition(left);
  const auto stepped = Frame();
  ASSERT_TRUE(LitAt(*stepped, left));
  ASSERT_FALSE(LitAt(*stepped, right));
  const int frames = engine::Time::FrameCount();

  Platform().Redraw();
  // Comparing whole images also catches changes away from the two spots.
  EXPECT_EQ(Platform().ReadPixels()->pixels, stepped->pixels);

  box->transform->SetPosition(right);
  Platform().Redraw();
  const auto moved = Platform().ReadPixels();
  EXPECT_FALSE(LitAt(*moved, left));
  EXPECT_TRUE(LitAt(*moved, right));

  box->SetEnabled(false);
  Platform().Redraw();
  const auto hidden = Platform().ReadPixels();
  // A dark pixel here also shows that Redraw cleared the box drawn before.
  EXPECT_FALSE(LitAt(*hidden, right));
  // Three redraws have left the frame count where the single stepped frame put it.
  EXPECT_EQ(engine::Time::FrameCount(), frames);
}

}  // namespace
}  // namespace platform
