/*
 * Throws bursts of debris into one field, renders them offscreen and checks the result from two
 * sides: the renderer's statistics for draw calls, instances and triangles, and the pixels read
 * back. Each test emits through Throw, advances with Frame or Step, and compares what was drawn
 * with the field's own count. The statistics belong to the latest frame, so they are read after
 * the frame they describe.
 */
#include <glm/geometric.hpp>

#include "GlFrameFixture.h"
#include "engine/AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DebrisField.h"
#include "engine/render/DebrisRock.h"
#include "engine/render/Light.h"

namespace platform {
namespace {

using engine::GameObject;

// Debris hanging still in front of a camera close by, lit from the camera's side.
class DebrisRender : public GlFrameTest {
 protected:
  void SetUp() override {
    platform::GlFrameTest::SetUp();
    // The skip in the base SetUp returns only from that function, so this one has to leave by
    // itself before it creates objects.
    if (!shared) return;
    auto* camera = GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    camera->transform->SetPosition({0, 0, -4});
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = {0, 0, 0, 1};
    // The light points along +z, the way from the camera at z = -4 to the origin, so the sides
    // facing the camera are lit.
    GameObject::Create("Sun")->AddComponent<engine::Light>()->transform->SetForward({0, 0, 1});
    field = GameObject::Create("Debris")->AddComponent<engine::DebrisField>();
    field->speedScale = 0.0f;
  }
  void Throw(float radius = 2.0f, const glm::vec3& at = glm::vec3(0.0f)) {
    engine::DebrisBurst burst;
    burst.point = at;
    burst.normal = {0, 0, -1};
    burst.radius = radius;
    burst.color = {1.0f, 0.2f, 0.1f};
    field->Emit(burst);
  }
  static int Reddish(const engine::Texture2D& image) {
    int n = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const glm::vec4 p = Pixel(image, x, y);
        // Shading scales red and blue together, so the ratio picks out the burst's colour (red 1.0
        // to blue 0.1) at any brightness; the 0.3 floor drops the black background and fragments
        // that are nearly faded.
        n += p.r > 0.3f && p.r > 2.0f * p.b ? 1 : 0;
      }
    }
    return n;
  }

  engine::DebrisField* field = nullptr;
};

TEST_F(DebrisRender, EveryFragmentIsDrawnInOneCallInTheStrikesColour) {
  Throw();
  const auto image = Frame();
  const engine::RenderStats& stats = Platform().GetRenderer().LastFrameStats();
  EXPECT_EQ(stats.sceneDrawCalls, 1);
  EXPECT_EQ(stats.instances, field->Count());
  // Every instance shares one mesh, so the total divides evenly by the count; the quotient is the
  // triangles per rock.
  EXPECT_EQ(stats.triangles % field->Count(), 0);
  EXPECT_LE(stats.triangles / field->Count(), 12);
  EXPECT_GT(Reddish(*image), 100) << "the rocks show, lit, in the strike's colour";

  field->Clear();
  const auto cleared = Frame();
  EXPECT_EQ(Reddish(*cleared), 0);
  EXPECT_EQ(Platform().GetRenderer().LastFrameStats().sceneDrawCalls, 0);
}

TEST_F(DebrisRender, FadingFragmentsShowLessAndAreGoneAtTheEnd) {
  field->lifetime = 2.0f;
  Throw();
  const int fresh = Reddish(*Frame());
  // Frame above has already stepped once, so this makes 89 steps of 1/60 s.
  for (int i = 0; i < 88; ++i) Step();  // 1.48 s: every fragment fading, none gone yet
  ASSERT_EQ(field->Count(), engine::DebrisField::FragmentsFor(2.0f, false));
  const auto fading = Frame();
  EXPECT_LT(Reddish(*fading), fresh);
  // With the frame just drawn this comes to 150 steps, 2.5 s, past the 2 s lifetime.
  for (int i = 0; i < 60; ++i) Step();
  EXPECT_EQ(field->Count(), 0);
  EXPECT_EQ(Reddish(*Frame()), 0);
}

// Fragments a few pixels across are drawn with the speck, in a call of their own; the near ones
// keep the rock.
TEST_F(DebrisRender, FarFragmentsAreDrawnWithTheSpeckAndNearOnesWithTheRock) {
  Throw();
  // The field keeps one count for all bursts, so the near share is taken before the far burst is
  // added.
  const int near = field->Count();
  Throw(2.0f, {0, 0, 60});  // under a pixel across there
  const int far = field->Count() - near;
  ASSERT_GT(far, 0);
  const auto image = Frame();
  const engine::RenderStats& stats = Platform().GetRenderer().LastFrameStats();
  EXPECT_EQ(stats.sceneDrawCalls, 2);
  EXPECT_EQ(stats.instances, near + far);
  EXPECT_EQ(stats.triangles,
            near * engine::DebrisRock::Make().TriangleCount() + far * engine::DebrisRock::MakeSpeck().TriangleCount());
  EXPECT_GT(Reddish(*image), 100) << "the near rocks still show";
}

// Strikes keep coming while the pool is full and every frame is drawn: no frame allocates.
TEST_F(DebrisRender, FramesDrawingAFullPoolWhileStrikesComeAllocateNothing) {
  field->speedScale = 1.0f;
  for (int i = 0; i < 40; ++i) Throw(4.0f);
  ASSERT_EQ(field->Count(), engine::DebrisField::kMaxFragments);
  // Whatever the first frames with a full pool allocate falls before the baseline is read.
  for (int i = 0; i < 10; ++i) Step();
  const std::int64_t before = engine::testing::AllocationCount();
  for (int frame = 0; frame < 120; ++frame) {
    // Strikes on frames 0, 3, up to 117: 40 bursts into a pool that has no room left.
    if (frame % 3 == 0) Throw(1.0f);
    Step();
  }
  EXPECT_EQ(engine::testing::AllocationCount() - before, 0);
  EXPECT_EQ(Platform().GetRenderer().LastFrameStats().instances, field->Count());
}

}  // namespace
}  // namespace platform
