// Frames drawn from the held layer against the same frames drawn afresh: after every kind of
// change between two frames, the layer's picture is the fresh one, pixel for pixel, and a frame
// in which the held pieces did not change draws none of them.
#include <algorithm>
#include <functional>
#include <limits>

#include "GlFrameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshCluster.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"

namespace platform {
namespace {

using engine::GameObject;

// Every way the layer reaches the frame: copied straight in, as on the desktop; copied through a
// framebuffer between, as for a frame whose depth is of another kind; drawn across, as in a
// browser.
enum class Way { Copied, ThroughScene, DrawnAcross };

class HeldLayerFrame : public SizedGlFrameTest<200, 120>, public ::testing::WithParamInterface<Way> {
 protected:
  void SetUp() override {
    SizedGlFrameTest::SetUp();
    if (IsSkipped()) return;
    Platform().GetRenderer().SetHeldLayer(true);
    Platform().GetRenderer().SetHeldLayerDrawnAcross(GetParam() == Way::DrawnAcross);
    Platform().GetRenderer().SetHeldLayerThroughScene(GetParam() == Way::ThroughScene);
    camera = GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    camera->transform->SetPosition({0, 0, -20});
    camera->clearFlags = engine::CameraClearFlags::Starfield;  // the sky is part of the layer
    // A wall of held pieces, one hidden behind another, and a weapon that is not held.
    front = Piece({0, 0, -4}, 3.0f, {1, 0, 0, 1});
    behind = Piece({0, 0, 4}, 2.0f, {0, 1, 0, 1});
    // A box: round shapes are drawn by coarser cuts of themselves, which an edit does not reach.
    side = Piece({5, 1, 0}, 1.5f, {0, 0, 1, 1});
    side->mesh = engine::MeshPrimitives::Box();
    // More of the planet along the top, which no change reaches: a part redraws less than all.
    for (int i = 0; i < 8; ++i) {
      engine::MeshRenderer* top = Piece({-7.0f + 2.0f * static_cast<float>(i), 7.5f, 2.0f}, 0.8f, {0.5f, 0.5f, 0.5f, 1});
      top->mesh = engine::MeshPrimitives::Sphere(0.8f, 48, 24);
      top->mesh->coarser.reset();  // drawn in full, as a chunk is
    }
    weapon = GameObject::Create("Weapon")->AddComponent<engine::MeshRenderer>();
    weapon->mesh = engine::MeshPrimitives::Box();
    weapon->sharedMaterial = std::make_shared<engine::Material>();
    weapon->sharedMaterial->color = {1, 1, 0, 1};
    weapon->transform->SetPosition({-5, -2, -8});
  }
  engine::MeshRenderer* Piece(const glm::vec3& at, float radius, const glm::vec4& color) {
    GameObject* go = GameObject::Create("Piece");
    go->transform->SetPosition(at);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::MeshPrimitives::Sphere(radius, 24, 12);
    r->sharedMaterial = std::make_shared<engine::Material>();
    r->sharedMaterial->color = color;
    r->occlusionCulled = true;
    return r;
  }
  // A copy of `mesh` with its top pressed in, naming `mesh` and a box around every triangle that
  // moved, before and after, as a rebuilt chunk does.
  static std::shared_ptr<engine::Mesh> DentedTop(const engine::Mesh& mesh) {
    auto dented = std::make_shared<engine::Mesh>();  // a mesh of its own id, as a rebuilt chunk's
    dented->positions = mesh.positions;
    dented->normals = mesh.normals;
    dented->indices = mesh.indices;
    const float top = mesh.BoundsCenter().y + 0.2f * mesh.BoundsExtents().y;
    const float pressedTo = mesh.BoundsCenter().y - 0.5f * mesh.BoundsExtents().y;
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
      bool moves = false;
      for (int k = 0; k < 3; ++k) moves |= mesh.positions[mesh.indices[t + k]].y > top;
      if (!moves) continue;
      for (int k = 0; k < 3; ++k) {
        lo = glm::min(lo, mesh.positions[mesh.indices[t + k]]);
        hi = glm::max(hi, mesh.positions[mesh.indices[t + k]]);
      }
    }
    lo.y = std::min(lo.y, pressedTo);
    for (glm::vec3& p : dented->positions) {
      if (p.y > top) p.y = pressedTo;
    }
    dented->changedFrom = mesh.Id();
    dented->changedMin = lo;
    dented->changedMax = hi;
    dented->MarkChanged();
    return dented;
  }
  void TearDown() override {
    if (!IsSkipped()) {
      Platform().GetRenderer().SetHeldLayerDrawnAcross(false);
      Platform().GetRenderer().SetHeldLayerThroughScene(false);
    }
    SizedGlFrameTest::TearDown();
  }
  static long Differing(const engine::Texture2D& a, const engine::Texture2D& b) {
    if (a.pixels.size() != b.pixels.size()) return -1;
    long different = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) different += a.pixels[i] != b.pixels[i];
    return different;
  }
  const engine::RenderStats& Stats() { return Platform().GetRenderer().LastFrameStats(); }
  std::shared_ptr<engine::Texture2D> FreshFrame() {
    Platform().GetRenderer().SetHeldLayer(false);
    auto fresh = Frame();
    Platform().GetRenderer().SetHeldLayer(true);
    return fresh;
  }

  engine::Camera* camera = nullptr;
  engine::MeshRenderer* front = nullptr;
  engine::MeshRenderer* behind = nullptr;
  engine::MeshRenderer* side = nullptr;
  engine::MeshRenderer* weapon = nullptr;
};

TEST_P(HeldLayerFrame, EveryChangeDrawsTheFrameADrawingAfreshWould) {
  enum class Expect { Nothing, Parts, Whole };
  struct Case {
    const char* name;
    std::function<void()> change;
    Expect redraw;
  };
  const Case cases[] = {
      {"nothing changes", [] {}, Expect::Nothing},
      {"the weapon moves", [&] { weapon->transform->SetPosition({-4, 2, -9}); }, Expect::Nothing},
      {"a held piece shrinks and uncovers the one behind",
       [&] { front->mesh = engine::MeshPrimitives::Sphere(1.0f, 24, 12); }, Expect::Parts},
      {"a held piece moves", [&] { side->transform->SetPosition({4, -2, 1}); }, Expect::Parts},
      {"a held piece's mesh is edited in place",
       [&] {
         for (glm::vec3& p : side->mesh->positions) p *= 0.5f;
         side->mesh->MarkChanged();
       },
       Expect::Parts},
      {"a held piece's material changes colour", [&] { behind->sharedMaterial->color = {1, 0, 1, 1}; }, Expect::Parts},
      {"a held piece goes", [&] { front->SetEnabled(false); }, Expect::Parts},
      {"a held piece comes back", [&] { front->SetEnabled(true); }, Expect::Parts},
      {"the camera moves", [&] { camera->transform->SetPosition({1, 0, -19}); }, Expect::Whole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = Frame();  // the layer as it stands
    c.change();
    const auto held = Frame();
    if (c.redraw != Expect::Nothing) {
      EXPECT_GT(Differing(*held, *before), 0) << "the change shows";
    }
    const engine::RenderStats stats = Stats();
    EXPECT_EQ(stats.layerThroughScene, GetParam() == Way::ThroughScene) << "straight into a frame of the layer's depth";
    switch (c.redraw) {
      case Expect::Nothing:
        EXPECT_EQ(stats.triangles, static_cast<int>(weapon->mesh->indices.size() / 3)) << "only the weapon";
        EXPECT_FALSE(stats.layerRedrawnWhole);
        EXPECT_EQ(stats.layerPartsRedrawn, 0);
        break;
      case Expect::Parts:
        EXPECT_FALSE(stats.layerRedrawnWhole);
        EXPECT_GT(stats.layerPartsRedrawn, 0);
        break;
      case Expect::Whole:
        EXPECT_TRUE(stats.layerRedrawnWhole);
        break;
    }
    EXPECT_EQ(Differing(*held, *FreshFrame()), 0) << "bytes differing from the frame drawn afresh";
  }
}

// Two changes far apart draw two parts in one frame, and each uncovers a piece that was hidden:
// the hidden pieces are tested once for both parts and each is drawn in the part it shows in.
TEST_P(HeldLayerFrame, HiddenPiecesUncoveredInTwoPartsOfOneFrameAreDrawnInBoth) {
  engine::MeshRenderer* walls[2];
  engine::MeshRenderer* hidden[2];
  for (int i = 0; i < 2; ++i) {
    // On the line from the eye through the wall, well behind it.
    const glm::vec3 wallAt(i == 0 ? -4.0f : 4.0f, -3.0f, -6.0f);
    const glm::vec3 eye = camera->transform->Position();
    walls[i] = Piece(wallAt, 1.5f, {0.8f, 0.8f, 0.8f, 1});
    hidden[i] = Piece(eye + (wallAt - eye) * (22.0f / 14.0f), 1.2f, i == 0 ? glm::vec4(0, 1, 1, 1) : glm::vec4(1, 0, 1, 1));
  }
  Frame();  // the next drawing of the layer knows the pieces behind the walls to be hidden
  for (engine::MeshRenderer* wall : walls) wall->mesh = engine::MeshPrimitives::Sphere(0.3f, 24, 12);
  const auto held = Frame();
  EXPECT_FALSE(Stats().layerRedrawnWhole);
  EXPECT_GE(Stats().layerPartsRedrawn, 2);
  for (int i = 0; i < 2; ++i) {
    const glm::vec3 p = camera->WorldToScreenPoint(hidden[i]->transform->Position() + glm::vec3(0.8f, 0.0f, -0.7f));
    const glm::vec4 seen = Pixel(*held, static_cast<int>(p.x), static_cast<int>(p.y));
    // Each of the two shows in its own hue: no green in the magenta one, no red in the cyan one.
    const float own = i == 0 ? seen.g : seen.r, other = i == 0 ? seen.r : seen.g;
    EXPECT_GT(own - other, 0.1f) << "the piece uncovered on side " << i << " shows";
  }
  EXPECT_EQ(Differing(*held, *FreshFrame()), 0) << "bytes differing from the frame drawn afresh";
}

// A shake moves the whole picture by whole pixels: the layer is shown moved, not drawn again,
// and the frame is the one drawn afresh with the picture moved (to a level or two of shading,
// where moved triangles interpolate a pixel a hair apart), but for the strip at the edge that
// the move uncovers (the background there, not the sky).
TEST_P(HeldLayerFrame, AShakeMovesTheHeldPictureWithoutDrawingItAgain) {
  Frame();
  const glm::ivec2 shift(5, -3);
  camera->imageShift = glm::vec2(shift) / glm::vec2(kWidth, kHeight);
  const auto held = Frame();
  EXPECT_FALSE(Stats().layerRedrawnWhole);
  EXPECT_EQ(Stats().layerPartsRedrawn, 0);
  const auto fresh = FreshFrame();
  long different = 0, compared = 0;
  for (int y = std::max(0, shift.y); y < std::min(kHeight, kHeight + shift.y); ++y) {
    for (int x = std::max(0, shift.x); x < std::min(kWidth, kWidth + shift.x); ++x) {
      ++compared;
      const glm::vec4 apart = glm::abs(Pixel(*held, x, y) - Pixel(*fresh, x, y));
      different += std::max({apart.r, apart.g, apart.b}) > 2.5f / 255.0f;
    }
  }
  EXPECT_GT(compared, kWidth * kHeight / 2);
  EXPECT_EQ(different, 0) << "pixels differing from the frame drawn afresh";
  // The planet did move: the unmoved picture differs.
  camera->imageShift = glm::vec2(0.0f);
  const auto still = Frame();
  EXPECT_NE(still->pixels, held->pixels);
}

// A mesh changed only inside a box, as a struck chunk's, is drawn again only where the box shows,
// and the frame is the fresh one.
TEST_P(HeldLayerFrame, AMeshChangedInsideABoxIsDrawnAgainOnlyThere) {
  engine::MeshRenderer* block = Piece({-4.0f, -2.0f, -6.0f}, 1.0f, {0.3f, 0.8f, 0.8f, 1});
  block->mesh = engine::MeshPrimitives::Box();
  block->transform->SetLocalScale(glm::vec3(3.0f));
  const auto before = Frame();
  block->mesh = DentedTop(*block->mesh);
  const auto held = Frame();
  EXPECT_FALSE(Stats().layerRedrawnWhole);
  EXPECT_GT(Stats().layerPartsRedrawn, 0);
  EXPECT_GT(Differing(*held, *before), 0) << "the dent shows";
  EXPECT_EQ(Differing(*held, *FreshFrame()), 0) << "bytes differing from the frame drawn afresh";
}

// A held piece in clusters, only a little of which a change reaches, is drawn again only there.
TEST_P(HeldLayerFrame, APartDrawsOnlyTheClustersThatReachIt) {
  engine::MeshRenderer* wall = Piece({0, 0, 6}, 6.0f, {0.6f, 0.4f, 0.2f, 1});
  wall->mesh = engine::MeshPrimitives::Sphere(6.0f, 64, 32);
  wall->mesh->coarser.reset();
  engine::MeshCluster::Sort(wall->mesh->positions, wall->mesh->indices, wall->mesh->clusters);
  wall->mesh->MarkChanged();
  // Culled as a chunk is: a part leaves out the clusters that face away, and no more.
  wall->sharedMaterial->culling = engine::FaceCulling::Back;
  const int wallTriangles = wall->mesh->TriangleCount();
  Frame();
  side->transform->SetPosition({5.5f, 1.5f, -1.0f});
  const auto held = Frame();
  EXPECT_GT(Stats().layerPartsRedrawn, 0);
  EXPECT_LT(Stats().triangles, wallTriangles / 2) << "the wall's clusters near the moved piece only";
  EXPECT_EQ(Differing(*held, *FreshFrame()), 0) << "bytes differing from the frame drawn afresh";
}

TEST_P(HeldLayerFrame, AStillFrameDrawsOnlyWhatIsNotHeld) {
  Frame();
  const int everything = Stats().triangles;
  Frame();
  EXPECT_EQ(Stats().triangles, static_cast<int>(weapon->mesh->indices.size() / 3))
      << "only the weapon, of " << everything << " triangles in all";
  // The picture of a photo without the interface at another size is drawn whole, and the game's
  // next frame at its own size too.
  Platform().GetRenderer().Render(100, 60, false);
  EXPECT_TRUE(Stats().layerRedrawnWhole);
  Frame();
  EXPECT_TRUE(Stats().layerRedrawnWhole);
}

INSTANTIATE_TEST_SUITE_P(EveryWay, HeldLayerFrame, ::testing::Values(Way::Copied, Way::ThroughScene, Way::DrawnAcross),
                         [](const ::testing::TestParamInfo<Way>& param) {
                           switch (param.param) {
                             case Way::Copied:
                               return "Copied";
                             case Way::ThroughScene:
                               return "ThroughScene";
                             case Way::DrawnAcross:
                               break;
                           }
                           return "DrawnAcross";
                         });

}  // namespace
}  // namespace platform
