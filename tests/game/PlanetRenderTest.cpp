/*
 * Builds a small voxel planet, renders it from six directions and examines the pixels that must
 * lie on its surface. The fixture sets up camera, light and planet, then steps frames until the
 * volume has no work left. Each view places the camera with Orbit, draws a frame and passes it to
 * Inside, which counts background pixels and averages brightness. The same planet is checked
 * intact first and then after forty strikes, so the order of the two passes matters.
 */
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/resources/Layers.h"
#include "platform/GlFrameFixture.h"
#include "voxel/VoxelTestSupport.h"
#include "voxel/VoxelVolume.h"
#include "voxel/VoxelWorldGenerator.h"

namespace {

using engine::GameObject;

constexpr float kDistance = 8.0f;
constexpr float kInnerRadius = 2.55f;  // below the lowest valley, crater floor and strike of the test planet
// A pixel exactly equal to this colour counts as a hole, so it has to be one the lit rock does not
// produce.
const glm::vec4 kBackground{1, 0, 1, 1};

// The real voxel planet (the small test one) drawn by the real renderer, its chunks with back
// faces hidden, seen from around it after a battle's worth of strikes.
class PlanetRender : public platform::GlFrameTest {
 protected:
  void SetUp() override {
    platform::GlFrameTest::SetUp();
    // A skip in the base SetUp returns only from that function, so this one has to stop by itself.
    if (IsSkipped()) return;
    camera = GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = kBackground;
    // The light points along +z, the way the camera looks at orbit 0. The view at 180 degrees
    // therefore sees the side turned away from it, which must still pass the brightness check.
    GameObject::Create("Sun")->AddComponent<engine::Light>()->transform->SetForward({0, 0, 1});
    GameObject* planet = GameObject::Create("Planet");
    // The planet stays inactive while its components are added and configured, so they become
    // active with their settings in place.
    planet->SetActive(false);
    planet->layer = engine::Layers::kHeavenlyBody;
    volume = planet->AddComponent<voxel::VoxelVolume>();
    volume->chunkCounts = glm::ivec3(4);
    volume->workerCount = 0;
    auto rock = std::make_shared<engine::Material>();
    rock->shader = engine::ShaderKind::PlanetTriplanar;
    volume->SetSurfaceMaterial(rock);
    auto* generator = planet->AddComponent<voxel::VoxelWorldGenerator>();
    generator->settings = voxel::testing::SmallPlanet();
    planet->SetActive(true);
    generator->ReInitAndApply();
    StepUntilIdle();
  }

  void StepUntilIdle() {
    // At least two frames run before the busy state is trusted, and the limit of 300 keeps a
    // volume that never settles from hanging the test.
    for (int frame = 0; frame < 300 && (frame < 2 || volume->Volume().IsBusy()); ++frame) Step();
  }

  // Angles are in degrees. Orbit 0 with pitch 0 puts the camera at {0, 0, -8}, and orbit 90 puts
  // it at {8, 0, 0}.
  void Orbit(float degrees, float pitch) {
    const float yaw = glm::radians(degrees), up = glm::radians(pitch);
    camera->transform->SetPosition(kDistance * glm::vec3(std::sin(yaw) * std::cos(up), std::sin(up), -std::cos(yaw) * std::cos(up)));
    camera->transform->LookAt(glm::vec3(0.0f));
  }

  struct Look {
    int pixels = 0;
    int holes = 0;
    float luminance = 0.0f;
  };
  // The pixels well inside the planet's outline.
  Look Inside(const engine::Texture2D& image) const {
    // The outline of a sphere is where sight lines touch it, hence asin: asin(2.55 / 8) is about
    // 18.6 degrees. The next line projects that angle to pixels and takes off 1.5 to stay clear of
    // the edge.
    const float angular = std::asin(kInnerRadius / kDistance);
    const float radius = std::tan(angular) / std::tan(glm::radians(camera->fieldOfView) * 0.5f) * (kHeight * 0.5f) - 1.5f;
    Look look;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // Measured from the image centre to the pixel's centre, hence the half.
        const glm::vec2 offset(static_cast<float>(x) + 0.5f - kWidth * 0.5f, static_cast<float>(y) + 0.5f - kHeight * 0.5f);
        if (glm::length(offset) > radius) continue;
        const glm::vec4 p = Pixel(image, x, y);
        ++look.pixels;
        look.holes += p == kBackground ? 1 : 0;
        look.luminance += (p.r + p.g + p.b) / 3.0f;
      }
    }
    look.luminance /= static_cast<float>(std::max(look.pixels, 1));
    return look;
  }

  engine::Camera* camera = nullptr;
  voxel::VoxelVolume* volume = nullptr;
};

TEST_F(PlanetRender, IntactAndStruckThePlanetShowsNoHoleAndEverySideIsLit) {
  struct View {
    float degrees;
    float pitch;
  };
  const View views[] = {{0, 0}, {90, 0}, {180, 0}, {270, 0}, {45, 70}, {225, -70}};
  for (bool struck : {false, true}) {
    if (struck) {
      // Strikes all over the surface, as a long battle leaves it.
      for (int i = 0; i < 40; ++i) {
        // Yaw advances 2.4 radians per strike while height wraps within -0.9 to 0.9: strike 5
        // gives 1.85 mod 1.8 - 0.9 = -0.85.
        const float yaw = static_cast<float>(i) * 2.4f, height = std::fmod(static_cast<float>(i) * 0.37f, 1.8f) - 0.9f;
        const glm::vec3 direction = glm::normalize(glm::vec3(std::cos(yaw), height, std::sin(yaw)));
        engine::RaycastHit hit;
        // The ray starts outside and points at the centre, so each strike lands on the surface as
        // earlier strikes left it.
        ASSERT_TRUE(engine::Physics::Raycast(direction * 20.0f, -direction, 100.0f,
                                             engine::Layers::Mask(engine::Layers::kHeavenlyBody), hit));
        volume->Volume().ModifySphere(voxel::testing::Strike(hit.point, 0.3f));
      }
      StepUntilIdle();
      // StepUntilIdle also returns when it runs out of frames, so idleness is checked before
      // drawing.
      ASSERT_FALSE(volume->Volume().IsBusy());
    }
    for (const View& view : views) {
      SCOPED_TRACE(testing::Message() << (struck ? "struck" : "intact") << ", orbit " << view.degrees << ", pitch " << view.pitch);
      Orbit(view.degrees, view.pitch);
      const Look look = Inside(*Frame());
      // Without enough pixels examined, a count of zero holes would prove nothing.
      ASSERT_GT(look.pixels, 1000);
      EXPECT_EQ(look.holes, 0) << "the background shows through the planet";
      EXPECT_GT(look.luminance, 0.2f);
    }
  }
}

}  // namespace
