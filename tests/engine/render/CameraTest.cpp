/*
 * Checks the camera's conversions between world, viewport, screen pixels and pick rays, and how
 * the main camera is chosen. The conversion tests set the screen size first, build a camera aimed
 * at a point, then convert points forward and back and compare within small tolerances. The screen
 * size is shared state that outlives a test, so the fixture puts it back on teardown.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

class CameraTest : public EngineTest {
 protected:
  void TearDown() override {
    Screen::SetSize(1280, 720);
    EngineTest::TearDown();
  }
  // The object is placed before it is aimed, because the direction to lookAt depends on where it
  // stands.
  Camera* MakeCamera(const glm::vec3& position, const glm::vec3& lookAt, float fov) {
    GameObject* go = GameObject::Create("Camera");
    auto* camera = go->AddComponent<Camera>();
    camera->fieldOfView = fov;
    go->transform->SetPosition(position);
    go->transform->LookAt(lookAt);
    return camera;
  }
};

struct Placement {
  glm::vec3 position;
  glm::vec3 lookAt;
  float fov;
  int width, height;
};

TEST_F(CameraTest, ScreenAndWorldConversionsRoundTrip) {
  const Placement placements[] = {
      {{0, 0, -20}, {0, 0, 0}, 60, 1280, 720},
      {{5, 8, -12}, {0, 1, 0}, 45, 160, 90},
      {{-30, 2, 10}, {2, -1, 3}, 75, 720, 1280},  // portrait phone
      {{0, 25, 0.5f}, {0, 0, 0}, 60, 800, 600},   // looking almost straight down
  };
  const glm::vec3 points[] = {{0, 0, 0}, {3, -2, 1}, {-4, 5, 2}, {1, 1, -6}};
  for (const Placement& p : placements) {
    // The size is set before any conversion, since pixel coordinates depend on it and the
    // placements differ in aspect ratio.
    Screen::SetSize(p.width, p.height);
    Camera* camera = MakeCamera(p.position, p.lookAt, p.fov);
    for (const glm::vec3& world : points) {
      SCOPED_TRACE(::testing::Message() << "camera at " << p.position.x << "," << p.position.y << "," << p.position.z
                                        << " point " << world.x << "," << world.y << "," << world.z);
      const glm::vec3 screen = camera->WorldToScreenPoint(world);
      const glm::vec3 back = camera->ScreenToWorldPoint(screen);
      EXPECT_NEAR(glm::distance(back, world), 0.0f, 1e-3f);
      // The pick ray through that pixel passes through the point.
      const Ray ray = camera->ScreenPointToRay(screen);
      // Projects the point onto the ray to find how far along it lies. A positive result means it
      // is ahead of the origin, and GetPoint at that distance must land on the point itself.
      const float along = glm::dot(world - ray.origin, ray.direction);
      EXPECT_GT(along, 0.0f);
      EXPECT_NEAR(glm::distance(ray.GetPoint(along), world), 0.0f, 1e-3f);
      const glm::vec3 viewport = camera->WorldToViewportPoint(world);
      // Viewport coordinates are fractions of the screen: 0.5 on a 1280 wide screen is pixel 640.
      EXPECT_NEAR(viewport.x * static_cast<float>(p.width), screen.x, 1e-2f);
      EXPECT_NEAR(viewport.y * static_cast<float>(p.height), screen.y, 1e-2f);
    }
    Destroy(camera->gameObject);
    Step();
  }
}

TEST_F(CameraTest, ScreenAxesFollowTheCameraAxes) {
  Screen::SetSize(160, 90);
  Camera* camera = MakeCamera({0, 0, -10}, {0, 0, 0}, 60);
  const glm::vec3 centre = camera->WorldToScreenPoint({0, 0, 0});
  EXPECT_NEAR(centre.x, 80.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 45.0f, 1e-3f);
  EXPECT_NEAR(centre.z, 10.0f, 1e-4f);  // distance in front of the camera
  EXPECT_GT(camera->WorldToScreenPoint({1, 0, 0}).x, 80.0f);  // world right is screen right
  EXPECT_GT(camera->WorldToScreenPoint({0, 1, 0}).y, 45.0f);  // world up is screen up (origin bottom-left)
  EXPECT_LT(camera->WorldToScreenPoint({0, 0, -20}).z, 0.0f);  // behind the camera
  const Ray middle = camera->ScreenPointToRay({80, 45, 0});
  EXPECT_NEAR(glm::distance(middle.direction, glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
  // Pick rays start on the near plane, not at the eye, so the origin is nearClipPlane further
  // along +Z than -10.
  EXPECT_NEAR(middle.origin.z, -10.0f + camera->nearClipPlane, 1e-4f);
  // The top edge of the view is half the field of view above the axis.
  const Ray top = camera->ScreenPointToRay({80, 90, 0});
  EXPECT_NEAR(glm::degrees(std::acos(glm::dot(top.direction, glm::vec3(0, 0, 1)))), 30.0f, 1e-2f);
}

TEST_F(CameraTest, MainIsTheEnabledCameraWithLowestDepth) {
  Camera* a = MakeCamera({0, 0, -10}, {0, 0, 0}, 60);
  Camera* b = MakeCamera({0, 0, -10}, {0, 0, 0}, 60);
  // Both cameras still have the same depth here, and the one made first wins the tie.
  EXPECT_EQ(Camera::Main(), a);
  b->depth = -1;
  EXPECT_EQ(Camera::Main(), b);
  b->gameObject->SetActive(false);
  EXPECT_EQ(Camera::Main(), a);
  a->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
}  // namespace engine
