// The planet as the game shows it, drawn offscreen at 1280x720 from the start camera with its
// reduced render meshes and with its full surfaces, intact and after 100 strikes: the two
// pictures must look the same (mean brightness, brightness block by block) and the reduced one
// must cover the planet's outline without a background pixel showing through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <glm/geometric.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/resources/Layers.h"
#include "engine/resources/Resources.h"
#include "platform/PngWriter.h"
#include "platform/GlFrameFixture.h"
#include "platform/SdlPlatform.h"
#include "voxel/VoxelSurfaceBuilder.h"
#include "voxel/VoxelTestSupport.h"
#include "voxel/VoxelVolume.h"
#include "voxel/VoxelWorldGenerator.h"

namespace voxel {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The background, a colour the lit rock never takes, so coverage is exact.
constexpr std::uint8_t kBackground[3] = {255, 0, 255};

struct Picture {
  std::shared_ptr<engine::Texture2D> image;

  bool Covered(int x, int y) const {
    const std::uint8_t* p = Pixel(x, y);
    return p[0] != kBackground[0] || p[1] != kBackground[1] || p[2] != kBackground[2];
  }
  float Luminance(int x, int y) const {
    const std::uint8_t* p = Pixel(x, y);
    return (0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]) / 255.0f;
  }
  const std::uint8_t* Pixel(int x, int y) const {
    return &image->pixels[(static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4];
  }
};

struct Comparison {
  long fullCovered = 0;
  long coverageDiffers = 0;  // covered in one picture only
  long cracks = 0;           // background in the reduced picture, well inside the full one's outline
  double meanLuminanceChange = 0.0;  // relative, over the pixels both cover
  double worstBlockChange = 0.0;     // largest change of a 32x32 block's mean (of 0..1 luminance)
  double meanPixelChange = 0.0;      // mean of |change| pixel by pixel (of 0..1 luminance)
  double pixelChangeP99 = 0.0;       // the |change| that 99% of the pixels stay within
};

constexpr int kBlock = 32;

Comparison Compare(const Picture& full, const Picture& reduced) {
  Comparison out;
  double fullSum = 0.0, reducedSum = 0.0;
  const int blocksX = kWidth / kBlock, blocksY = kHeight / kBlock;
  std::vector<double> blockFull(blocksX * blocksY, 0.0), blockReduced(blocksX * blocksY, 0.0);
  std::vector<int> blockCount(blocksX * blocksY, 0);
  std::vector<double> changes;
  changes.reserve(static_cast<std::size_t>(kWidth) * kHeight / 2);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool f = full.Covered(x, y), r = reduced.Covered(x, y);
      out.fullCovered += f;
      out.coverageDiffers += f != r;
      if (f && !r) {
        // One pixel of the outline may come and go; a hole with full cover all round may not.
        bool inside = x > 0 && y > 0 && x + 1 < kWidth && y + 1 < kHeight;
        for (int dy = -1; inside && dy <= 1; ++dy) {
          for (int dx = -1; inside && dx <= 1; ++dx) inside = full.Covered(x + dx, y + dy);
        }
        out.cracks += inside;
      }
      if (!f || !r) continue;
      const double lf = full.Luminance(x, y), lr = reduced.Luminance(x, y);
      changes.push_back(std::abs(lf - lr));
      fullSum += lf;
      reducedSum += lr;
      const int b = (y / kBlock) * blocksX + x / kBlock;
      if (x / kBlock < blocksX && y / kBlock < blocksY) {
        blockFull[b] += lf;
        blockReduced[b] += lr;
        ++blockCount[b];
      }
    }
  }
  out.meanLuminanceChange = fullSum > 0.0 ? std::abs(reducedSum - fullSum) / fullSum : 1.0;
  for (std::size_t b = 0; b < blockCount.size(); ++b) {
    // Blocks the planet only grazes say little about its shading.
    if (blockCount[b] < kBlock * kBlock / 2) continue;
    out.worstBlockChange = std::max(out.worstBlockChange, std::abs(blockReduced[b] - blockFull[b]) / blockCount[b]);
  }
  if (changes.empty()) return out;
  double sum = 0.0;
  for (const double change : changes) sum += change;
  out.meanPixelChange = sum / static_cast<double>(changes.size());
  std::nth_element(changes.begin(), changes.begin() + changes.size() * 99 / 100, changes.end());
  out.pixelChangeP99 = changes[changes.size() * 99 / 100];
  return out;
}

// The shipped planet (HeavenlyBody prefab, Main scene camera and light) without the game around it.
class PlanetPictureTest : public platform::SizedGlFrameTest<kWidth, kHeight> {
 protected:
  void SetUp() override {
    SizedGlFrameTest::SetUp();
    if (IsSkipped()) return;
    MakeScene();
  }

  void MakeScene() {
    engine::GameObject* eye = engine::GameObject::Create("Main Camera");
    eye->transform->SetPosition(glm::vec3(0.0f, 0.0f, -20.0f));
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->fieldOfView = 45.0f;
    camera->farClipPlane = 500.0f;
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = glm::vec4(kBackground[0], kBackground[1], kBackground[2], 255.0f) / 255.0f;

    engine::GameObject* sun = engine::GameObject::Create("Directional Light");
    sun->transform->SetEulerAngles(glm::vec3(35.0f, -40.0f, 0.0f));
    auto* light = sun->AddComponent<engine::Light>();
    light->intensity = 1.1f;
    light->ambientColor = glm::vec3(0.16f, 0.17f, 0.22f);

    planet = engine::GameObject::Create("HeavenlyBody");
    planet->SetActive(false);
    planet->layer = engine::Layers::kHeavenlyBody;
    volume = planet->AddComponent<VoxelVolume>();
    volume->Volume().SetKeepsFullMeshes(true);  // both drawn in turn, each at once
    generator = planet->AddComponent<VoxelWorldGenerator>();
    WorldSettings& world = generator->settings;
    world.seed = 1;
    world.radius = 6.0f;
    world.mountainHeight = 0.35f;
    world.mountainScale = 1.4f;
    world.valleyDepth = 0.2f;
    world.valleyScale = 0.9f;
    world.craterCount = 24;
    world.craterRadius = 0.9f;
    world.craterDepth = 0.18f;
    builder = planet->AddComponent<VoxelSurfaceBuilder>();
    const auto rock = engine::Resources::Load<engine::Material>("Material/Planet_Rock");
    ASSERT_NE(rock, nullptr) << "the shipped planet material";
    builder->SetSurfaceMaterial(rock);
    planet->SetActive(true);
    generator->ReInitAndApply();
    volume->Finish();
    ASSERT_GT(volume->Volume().TriangleCount(), 100000u);
  }

  Picture Draw(bool reduced) {
    builder->reduceRenderMesh = reduced;
    // The second frame shows what the first one settled (batches, uploads).
    Step();
    Step();
    return {shared->ReadPixels()};
  }

  // 100 strikes of the weapons' usual radii (their table runs 0.2 to 4, most 0.45 to 1), spread
  // over the side of the planet that faces the camera.
  void Strike100() {
    const float radii[] = {0.3f, 0.47f, 0.66f, 1.0f, 0.5f, 0.8f, 0.4f, 1.5f, 0.6f, 2.0f};
    int struck = 0;
    for (int i = 0; i < 100; ++i) {
      // A spiral over the cap facing the camera (-Z), out to 70 degrees from its centre.
      const float t = (static_cast<float>(i) + 0.5f) / 100.0f;
      const float polar = std::acos(1.0f - t * (1.0f - std::cos(1.22f)));
      const float turn = static_cast<float>(i) * 2.39996f;
      const glm::vec3 d(std::sin(polar) * std::cos(turn), std::sin(polar) * std::sin(turn), -std::cos(polar));
      SurfaceHit hit;
      if (!volume->Volume().Raycast(d * 20.0f, -d, 1000.0f, hit)) continue;
      struck += volume->Volume().ModifySphere(testing::Strike(hit.point, radii[i % 10])) != 0;
      volume->Finish();  // the next strike lands on the surface this one left
    }
    EXPECT_EQ(struck, 100);
  }

  void ExpectAlike(const Picture& full, const Picture& reduced, const std::string& name) {
    const Comparison c = Compare(full, reduced);
    RecordProperty(name + "_covered_pixels", static_cast<int>(c.fullCovered));
    // The planet fills about a quarter of the frame from the start camera.
    EXPECT_GT(c.fullCovered, kWidth * kHeight / 6) << name;
    EXPECT_EQ(c.cracks, 0) << name << ": background shows through the reduced planet";
    // Only the outline may move, by a pixel here and there.
    EXPECT_LT(c.coverageDiffers, c.fullCovered / 200) << name;
    // Two percent of brightness is below what an eye tells apart side by side, for the whole
    // planet and for every block of 32x32 pixels (a lost crater would change its block by more).
    EXPECT_LT(c.meanLuminanceChange, 0.02) << name;
    EXPECT_LT(c.worstBlockChange, 0.02) << name;
    // Pixel by pixel: on average less than a grey level of 255, and 99 pixels in 100 within ten.
    // Crater rims whose shading has gone soft fail this (as a reduction four times as coarse
    // does) while the planet's brightness as a whole stays the same.
    EXPECT_LT(c.meanPixelChange, 0.004) << name;
    EXPECT_LT(c.pixelChangeP99, 0.04) << name;
    if (::testing::Test::HasFailure()) {
      const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "planet-pictures";
      std::filesystem::create_directories(dir);
      platform::PngWriter::Write(dir / (name + "_full.png"), *full.image);
      platform::PngWriter::Write(dir / (name + "_reduced.png"), *reduced.image);
      ADD_FAILURE() << "pictures written to " << dir.string();
    }
  }

  engine::GameObject* planet = nullptr;
  VoxelVolume* volume = nullptr;
  VoxelWorldGenerator* generator = nullptr;
  VoxelSurfaceBuilder* builder = nullptr;
};

TEST_F(PlanetPictureTest, ReducedPlanetLooksLikeTheFullOneIntactAndAfter100Strikes) {
  const Picture intact = Draw(true);
  ExpectAlike(Draw(false), intact, "intact");
  // What the reduction is for: fewer planet triangles than half the pixels the planet covers
  // (the full surface has more triangles than pixels).
  long covered = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) covered += intact.Covered(x, y);
  }
  const double drawn = static_cast<double>(volume->Volume().RenderTriangleCount());
  EXPECT_LT(drawn, 0.5 * static_cast<double>(covered)) << drawn << " triangles over " << covered << " pixels";
  EXPECT_GT(static_cast<double>(volume->Volume().TriangleCount()), static_cast<double>(covered));
  Strike100();
  ExpectAlike(Draw(false), Draw(true), "struck");
}

}  // namespace
}  // namespace voxel
