// Orbiting the camera on one-finger drags: angles per pixel about up then the new right axis,
// jitter ignored, and no turn while a press weapon is held, for drags begun on the UI or after
// the finger has come up.
#include "game/CameraCtl.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFixture.h"

namespace {

using engine::TouchPhase;

constexpr float kSpeed = 0.5f;
const glm::vec3 kTargetPos{1.0f, 2.0f, 3.0f};
const glm::vec3 kStartPos = kTargetPos + glm::vec3(0.0f, 0.0f, -10.0f);
const glm::vec2 kFingerStart{300.0f, 200.0f};

// Where the orbit should leave the camera: about the up axis first, then about the right axis
// as that first turn left it.
struct Pose {
  glm::vec3 position;
  glm::quat rotation;
};
Pose ExpectedPose(glm::vec2 d) {
  const float upDegrees = std::abs(d.x) < 0.02f ? 0.0f : kSpeed * d.x;
  const float rightDegrees = std::abs(d.y) < 0.02f ? 0.0f : -kSpeed * d.y;
  const glm::quat aboutUp = glm::angleAxis(glm::radians(upDegrees), glm::vec3(0, 1, 0));
  const glm::quat aboutRight = glm::angleAxis(glm::radians(rightDegrees), aboutUp * glm::vec3(1, 0, 0));
  const glm::quat turn = aboutRight * aboutUp;
  return {kTargetPos + turn * (kStartPos - kTargetPos), turn};
}

class CameraCtlTest : public engine::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    target = engine::GameObject::Create("Planet")->transform;
    target->SetPosition(kTargetPos);
    engine::GameObject* cameraObject = engine::GameObject::Create("Camera");
    cameraObject->AddComponent<engine::Camera>();
    ctl = cameraObject->AddComponent<CameraCtl>();
    ctl->target = target;
    ctl->speed = kSpeed;
    ResetCamera();
  }
  void ResetCamera() {
    ctl->transform->SetPosition(kStartPos);
    ctl->transform->SetRotation(glm::quat(1, 0, 0, 0));
  }
  void Drag(glm::vec2 d) {
    Finger(kFingerStart, TouchPhase::Began);
    Finger(kFingerStart + d, TouchPhase::Moved);
  }
  void ExpectPose(const Pose& pose) const {
    const glm::vec3 position = ctl->transform->Position();
    EXPECT_NEAR(position.x, pose.position.x, 1e-4f);
    EXPECT_NEAR(position.y, pose.position.y, 1e-4f);
    EXPECT_NEAR(position.z, pose.position.z, 1e-4f);
    EXPECT_NEAR(std::abs(glm::dot(ctl->transform->Rotation(), pose.rotation)), 1.0f, 1e-5f);
  }
  void ExpectUnmoved() const { ExpectPose({kStartPos, glm::quat(1, 0, 0, 0)}); }

  engine::Transform* target = nullptr;
  CameraCtl* ctl = nullptr;
};

TEST_F(CameraCtlTest, AwakeFindsTheCameraOnItsObject) {
  EXPECT_EQ(ctl->Camera(), ctl->gameObject->GetComponent<engine::Camera>());
}

TEST_F(CameraCtlTest, DragTurnsBySpeedPerPixelAboutUpThenTheNewRightAxis) {
  struct Case {
    const char* name;
    glm::vec2 d;
  };
  const Case cases[] = {
      {"horizontal only", {10.0f, 0.0f}},
      {"x jitter dropped: only about the right axis", {0.01f, 5.0f}},
      {"both, in order", {20.0f, 10.0f}},
      {"both negative", {-30.0f, -40.0f}},
      {"all jitter", {0.019f, -0.019f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetCamera();
    Drag(c.d);
    ExpectPose(ExpectedPose(c.d));
    EXPECT_NEAR(glm::distance(ctl->transform->Position(), kTargetPos), 10.0f, 1e-4f);
  }
}

TEST_F(CameraCtlTest, UpwardFingerTiltsByANegativeAngleAboutRight) {
  Drag({0.01f, 5.0f});
  // -2.5 degrees about +X takes the camera below the target and keeps it facing it.
  EXPECT_NEAR(ctl->transform->Position().y, kTargetPos.y - 10.0f * std::sin(glm::radians(2.5f)), 1e-4f);
  EXPECT_NEAR(ctl->transform->Position().x, kTargetPos.x, 1e-5f);
  EXPECT_NEAR(glm::dot(ctl->transform->Forward(), glm::normalize(kTargetPos - ctl->transform->Position())), 1.0f,
              1e-5f);
}

TEST_F(CameraCtlTest, DragsKeepTurningFrameByFrameUntilTheFingerLifts) {
  Finger(kFingerStart, TouchPhase::Began);
  Finger(kFingerStart + glm::vec2(4, 0), TouchPhase::Moved);
  Finger(kFingerStart + glm::vec2(10, 0), TouchPhase::Moved);
  ExpectPose(ExpectedPose({10, 0}));

  // The lift frame and the pointer after it turn nothing.
  Finger(kFingerStart + glm::vec2(50, 0), TouchPhase::Ended);
  engine::Input::SetFrame({}, kFingerStart + glm::vec2(200, 0));
  Step();
  ExpectPose(ExpectedPose({10, 0}));
}

TEST_F(CameraCtlTest, CancelledTouchEndsTheOrbit) {
  Finger(kFingerStart, TouchPhase::Began);
  Finger(kFingerStart, TouchPhase::Canceled);
  engine::Input::SetFrame({}, kFingerStart + glm::vec2(200, 0));
  Step();
  ExpectUnmoved();
}

TEST_F(CameraCtlTest, NoTurnWhileAPressWeaponIsHeld) {
  bool preAttack = true;
  ctl->isPreAttack = [&preAttack] { return preAttack; };
  Drag({40, 30});
  ExpectUnmoved();

  preAttack = false;
  Finger(kFingerStart + glm::vec2(40, 30) + glm::vec2(10, 0), TouchPhase::Moved);
  const Pose turned = ExpectedPose({10, 0});
  ExpectPose(turned);
}

TEST_F(CameraCtlTest, NoTargetNoTurn) {
  ctl->target = nullptr;
  Drag({40, 30});
  ExpectUnmoved();
}

TEST_F(CameraCtlTest, DragBegunOnTheUiDoesNotTurn) {
  engine::Canvas* canvas = MakeCanvas();
  engine::RectTransform* button = MakeRect("btnFire", canvas->transform, {0, 0}, {200, 100});
  button->gameObject->AddComponent<engine::Image>();
  const glm::vec2 onButton = button->GetScreenRect().Center();

  Finger(onButton, TouchPhase::Began);
  Finger(onButton + glm::vec2(20, 0), TouchPhase::Moved);    // still over it
  Finger(onButton + glm::vec2(0, 400), TouchPhase::Moved);   // off it now
  Finger(onButton + glm::vec2(30, 420), TouchPhase::Moved);
  ExpectUnmoved();

  // The same drag begun beside the button turns the camera.
  const glm::vec2 beside = onButton + glm::vec2(0, 400);
  Finger(beside, TouchPhase::Began);
  Finger(beside + glm::vec2(10, 0), TouchPhase::Moved);
  ExpectPose(ExpectedPose({10, 0}));
}

// A shake moves the picture, a few pixels at the target's distance for its amplitude, and
// eases back to none; the camera itself never leaves its place (the planet's kept picture
// stays valid through it).
TEST_F(CameraCtlTest, AShakeMovesThePictureNotTheCameraAndEasesOut) {
  engine::Camera* camera = ctl->Camera();
  ctl->Shake(0.3f, 0.3f);
  float largest = 0.0f;
  for (int frame = 0; frame < 30; ++frame) {
    Step();
    largest = std::max(largest, glm::length(camera->imageShift));
    ExpectPose(ExpectedPose({0, 0}));
  }
  // At 10 units a 60-degree view spans about 11.5 units: 0.3 units is under 3% of it.
  EXPECT_GT(largest, 0.001f);
  EXPECT_LT(largest, 0.03f);
  EXPECT_EQ(camera->imageShift, glm::vec2(0.0f)) << "gone once its time is over";
}

}  // namespace
