/*
 * Renders a sphere cut into many separate meshes, as planet chunks are, and judges the pictures
 * pixel by pixel. SetUp builds the camera, one sun and the pieces; the test then moves the camera
 * with Orbit, renders a frame and scans the disc that OutlineRadius predicts. Background showing
 * inside the disc means a gap between pieces, a low mean brightness means an unlit side, and the
 * renderer's triangle count shows whether pieces facing away were left out.
 */
#include <cmath>
#include <map>

#include <glm/gtc/constants.hpp>

#include "GlFrameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"

namespace platform {
namespace {

using engine::GameObject;

constexpr float kRadius = 5.0f;
constexpr float kDistance = 12.0f;
// Full magenta, so that a pixel where nothing was drawn can be told from the planet by an exact
// comparison.
const glm::vec4 kBackground{1, 0, 1, 1};

// A sphere cut into 128 closed-surface pieces by longitude and latitude, drawn as planet chunks
// are: one renderer and one mesh per piece, the planet shader, back faces hidden.
class PlanetPicture : public GlFrameTest {
 protected:
  void SetUp() override {
    platform::GlFrameTest::SetUp();
    // The base set-up can skip the test, and then there is nothing to build the scene on.
    if (IsSkipped()) return;
    camera = GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = kBackground;
    auto* sun = GameObject::Create("Sun")->AddComponent<engine::Light>();
    sun->transform->SetForward({0, 0, 1});  // lights the side that faces -Z
    auto rock = std::make_shared<engine::Material>();
    rock->shader = engine::ShaderKind::PlanetTriplanar;
    GameObject* planet = GameObject::Create("Planet");
    const auto sphere = engine::MeshPrimitives::Sphere(kRadius, 96, 48);
    totalTriangles = sphere->TriangleCount();
    // For each piece, maps a vertex index of the whole sphere to its index in that piece's own
    // mesh.
    std::map<int, std::map<std::uint32_t, std::uint32_t>> remap;
    std::map<int, std::shared_ptr<engine::Mesh>> pieces;
    for (size_t t = 0; t + 2 < sphere->indices.size(); t += 3) {
      glm::vec3 centre(0.0f);
      // The sum of the corners is enough, without dividing by three, because only its direction is
      // used.
      for (size_t k = 0; k < 3; ++k) centre += sphere->positions[sphere->indices[t + k]];
      const float longitude = std::atan2(centre.z, centre.x) + glm::pi<float>();
      // Rounding can push the normalized y just past 1 or -1, where asin gives NaN, hence the
      // clamp.
      const float latitude = std::asin(std::clamp(glm::normalize(centre).y, -1.0f, 1.0f)) + glm::half_pi<float>();
      // Sixteen steps of longitude times eight of latitude give pieces 0 to 127. A centre on the
      // +X axis has longitude pi and latitude pi / 2, so it goes to 8 * 8 + 4 = 68. The min calls
      // keep an angle at the very top of its range in the last step.
      const int piece = std::min(static_cast<int>(longitude / glm::two_pi<float>() * 16.0f), 15) * 8 +
                        std::min(static_cast<int>(latitude / glm::pi<float>() * 8.0f), 7);
      auto& mesh = pieces[piece];
      if (!mesh) mesh = std::make_shared<engine::Mesh>();
      for (size_t k = 0; k < 3; ++k) {
        const std::uint32_t from = sphere->indices[t + k];
        // The new index is the vertex count before the push, and it is stored only the first time
        // this piece meets the vertex. Vertices on a cut are copied into each piece with the
        // sphere's own normal, so lighting runs on smoothly across the cut.
        auto [at, added] = remap[piece].try_emplace(from, static_cast<std::uint32_t>(mesh->positions.size()));
        if (added) {
          mesh->positions.push_back(sphere->positions[from]);
          mesh->normals.push_back(sphere->normals[from]);
        }
        mesh->indices.push_back(at->second);
      }
    }
    for (auto& [id, mesh] : pieces) {
      mesh->MarkChanged();
      auto* chunk = GameObject::Create("Chunk", planet->transform)->AddComponent<engine::MeshRenderer>();
      chunk->mesh = mesh;
      chunk->sharedMaterial = rock;
    }
  }

  // Places the camera `degrees` around the planet from the lit side (0) and above it by `pitch`.
  void Orbit(float degrees, float pitch) {
    const float yaw = glm::radians(degrees), up = glm::radians(pitch);
    // Orbit(0, 0) puts the camera at (0, 0, -12), facing the lit side, and Orbit(90, 0) at (12, 0,
    // 0). The distance stays kDistance at any angle, which OutlineRadius relies on.
    camera->transform->SetPosition(kDistance * glm::vec3(std::sin(yaw) * std::cos(up), std::sin(up), -std::cos(yaw) * std::cos(up)));
    camera->transform->LookAt(glm::vec3(0.0f));
  }

  // Radius in pixels of the planet's outline, seen from kDistance.
  float OutlineRadius() const {
    // The outline is where the line of sight just touches the sphere, hence asin and not atan: its
    // tangent is 5 / sqrt(144 - 25), about 0.458. With a 60 degree field of view and a height of
    // 90 that gives 0.458 / 0.577 * 45, about 35.7 pixels.
    const float angular = std::asin(kRadius / kDistance);
    return std::tan(angular) / std::tan(glm::radians(camera->fieldOfView) * 0.5f) * (kHeight * 0.5f);
  }

  engine::Camera* camera = nullptr;
  int totalTriangles = 0;
};

TEST_F(PlanetPicture, EverySideIsLitWithoutHolesAndTheSideTurnedAwayIsNotDrawn) {
  struct View {
    float degrees;
    float pitch;
  };
  const View views[] = {{0, 0}, {90, 0}, {180, 0}, {270, 0}, {135, 50}, {200, -60}};
  for (const View& view : views) {
    SCOPED_TRACE(testing::Message() << "orbit " << view.degrees << ", pitch " << view.pitch);
    Orbit(view.degrees, view.pitch);
    const auto image = Frame();
    // The margin leaves out edge pixels, where background may rightly show.
    const float inside = OutlineRadius() - 1.5f;
    int pixels = 0, holes = 0;
    float luminance = 0.0f;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // Measured from the pixel's centre to the middle of the picture, where the planet sits
        // because Orbit looks at the origin.
        const glm::vec2 offset(static_cast<float>(x) + 0.5f - kWidth * 0.5f, static_cast<float>(y) + 0.5f - kHeight * 0.5f);
        if (glm::length(offset) > inside) continue;
        const glm::vec4 p = Pixel(*image, x, y);
        ++pixels;
        holes += p == kBackground ? 1 : 0;
        luminance += (p.r + p.g + p.b) / 3.0f;
      }
    }
    // Guards the checks below: with few or no pixels counted, zero holes would prove nothing and
    // the mean would divide by zero.
    ASSERT_GT(pixels, 2000);
    EXPECT_EQ(holes, 0) << "the background shows through the planet";
    // The ambient colour alone leaves the far side at 0.1 to 0.17.
    EXPECT_GT(luminance / static_cast<float>(pixels), 0.25f);
    // From this distance only (1 - 5/12) / 2, about 29%, of the surface can be seen. The limit of
    // three quarters leaves room for pieces that cross the outline and are drawn whole.
    EXPECT_LT(Platform().GetRenderer().LastFrameStats().triangles, totalTriangles * 3 / 4);
  }
}

}  // namespace
}  // namespace platform
