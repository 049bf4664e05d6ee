// Craters drawn offscreen and read back: the floor of a hole shows the interior layer at its
// depth (the crust for a shallow one, the mantle below the crust, the glowing core at the
// bottom), while the untouched surface around it keeps the planet's own look.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <glm/geometric.hpp>

#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/resources/Layers.h"
#include "platform/PngWriter.h"
#include "platform/GlFrameFixture.h"
#include "platform/SdlPlatform.h"
#include "voxel/VoxelSurfaceBuilder.h"
#include "voxel/VoxelTestSupport.h"
#include "voxel/VoxelVolume.h"
#include "voxel/VoxelWorldGenerator.h"

namespace voxel {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr float kRadius = 3.0f;
constexpr float kDistance = 12.0f;

// Grey crust 0.4 deep, a green mantle down to 2.0, a yellow core below that glows.
constexpr const char* kLayered = R"({"shader": "planet-triplanar", "mainTexture": "Texture/Planet/Rock",
  "triplanarScale": 0.2, "interior": {"seam": 0.02, "glowReach": 0, "layers": [
    {"depth": 0, "color": [0.45, 0.45, 0.45]},
    {"depth": 0.4, "color": [0.1, 0.75, 0.1]},
    {"depth": 2.0, "color": [1.0, 0.85, 0.2], "emission": 1.5}]}})";
constexpr const char* kPlain = R"({"shader": "planet-triplanar", "mainTexture": "Texture/Planet/Rock",
  "triplanarScale": 0.2})";

struct Rgb {
  float r = 0, g = 0, b = 0;
  bool Green() const { return g > 1.4f * r && g > 1.4f * b; }
  bool Yellow() const { return r > 0.7f && g > 0.55f && b < 0.6f * g; }
  float Luminance() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};

class PlanetInteriorPictureTest : public platform::SizedGlFrameTest<kWidth, kHeight> {
 protected:
  void SetUp() override {
    SizedGlFrameTest::SetUp();
    if (IsSkipped()) return;
    MakeScene();
  }

  // A smooth sphere seen from -Z, lit from the camera's side.
  void MakeScene() {
    engine::GameObject* eye = engine::GameObject::Create("Main Camera");
    eye->transform->SetPosition(glm::vec3(0.0f, 0.0f, -kDistance));
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->fieldOfView = 45.0f;
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    engine::GameObject* sun = engine::GameObject::Create("Directional Light");
    sun->transform->SetForward(glm::normalize(glm::vec3(0.3f, -0.2f, 1.0f)));
    sun->AddComponent<engine::Light>();

    engine::GameObject* planet = engine::GameObject::Create("HeavenlyBody");
    planet->SetActive(false);
    planet->layer = engine::Layers::kHeavenlyBody;
    volume = planet->AddComponent<VoxelVolume>();
    volume->chunkCounts = glm::ivec3(4);
    volume->workerCount = 0;
    generator = planet->AddComponent<VoxelWorldGenerator>();
    WorldSettings& world = generator->settings;
    world.radius = kRadius;
    world.mountainHeight = 0.0f;
    world.valleyDepth = 0.0f;
    world.craterCount = 0;
    builder = planet->AddComponent<VoxelSurfaceBuilder>();
    planet->SetActive(true);
  }

  // The intact planet in `materialJson`, one strike of `radius` centred `sink` below the surface
  // point that faces the camera, and the picture.
  std::shared_ptr<engine::Texture2D> Crater(const char* materialJson, float radius, float sink) {
    auto material = engine::Material::Parse(materialJson, "test material");
    EXPECT_NE(material, nullptr);
    if (!material) return nullptr;
    material->interior.surfaceRadius = kRadius;
    builder->SetSurfaceMaterial(material);
    generator->ReInitAndApply();
    volume->Finish();
    EXPECT_NE(volume->Volume().ModifySphere(testing::Strike(glm::vec3(0.0f, 0.0f, sink - kRadius), radius)), 0u);
    volume->Finish();
    Step();
    Step();
    return shared->ReadPixels();
  }

  static Rgb Mean(const engine::Texture2D& image, int cx, int cy) {
    Rgb sum;
    int n = 0;
    for (int y = cy - 2; y <= cy + 2; ++y) {
      for (int x = cx - 2; x <= cx + 2; ++x) {
        const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4];
        sum.r += p[0] / 255.0f;
        sum.g += p[1] / 255.0f;
        sum.b += p[2] / 255.0f;
        ++n;
      }
    }
    return {sum.r / n, sum.g / n, sum.b / n};
  }

  VoxelVolume* volume = nullptr;
  VoxelWorldGenerator* generator = nullptr;
  VoxelSurfaceBuilder* builder = nullptr;
};

TEST_F(PlanetInteriorPictureTest, AHoleShowsTheLayerAtItsDepthAndTheSurfaceKeepsItsLook) {
  enum class Floor { Crust, Mantle, Core, Plain };
  struct Case {
    const char* name;
    const char* material;
    float strikeRadius;
    float sink;  // the floor lies strikeRadius + sink below the surface
    Floor floor;
  };
  // The shaft to the core is narrow at the top (0.66 across), so the surface around it shows.
  const Case cases[] = {
      {"shallow", kLayered, 0.25f, 0.0f, Floor::Crust},
      {"below_the_crust", kLayered, 1.2f, 0.0f, Floor::Mantle},
      {"to_the_core", kLayered, 1.2f, 1.0f, Floor::Core},
      {"no_interior", kPlain, 1.2f, 0.0f, Floor::Plain},
  };
  // The camera looks straight at the crater; the surface sample is well outside its rim (the
  // planet's outline is 56 pixels from the centre, the widest rim 36).
  const int cx = kWidth / 2, cy = kHeight / 2;
  const int surfaceX = cx + 44;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool failedBefore = HasFailure();
    const auto image = Crater(c.material, c.strikeRadius, c.sink);
    ASSERT_NE(image, nullptr);
    const Rgb floor = Mean(*image, cx, cy);
    const Rgb surface = Mean(*image, surfaceX, cy);
    SCOPED_TRACE(::testing::Message() << "floor " << floor.r << " " << floor.g << " " << floor.b << ", surface "
                                    << surface.r << " " << surface.g << " " << surface.b);
    EXPECT_GT(surface.Luminance(), 0.1f) << "the planet is drawn and lit";
    EXPECT_FALSE(surface.Green()) << "the untouched surface keeps the planet's look";
    switch (c.floor) {
      case Floor::Mantle:
        EXPECT_TRUE(floor.Green()) << "a hole deeper than the crust shows the mantle";
        break;
      case Floor::Core:
        EXPECT_TRUE(floor.Yellow()) << "the bottom of the deepest hole shows the core";
        EXPECT_GT(floor.Luminance(), surface.Luminance()) << "the core glows brighter than the lit surface";
        break;
      case Floor::Crust:
      case Floor::Plain:
        EXPECT_FALSE(floor.Green());
        EXPECT_FALSE(floor.Yellow());
        break;
    }
    if (HasFailure() && !failedBefore) {
      const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "interior-pictures";
      std::filesystem::create_directories(dir);
      platform::PngWriter::Write(dir / (std::string(c.name) + ".png"), *image);
      ADD_FAILURE() << "picture written to " << dir.string();
    }
  }
}

}  // namespace
}  // namespace voxel
