/*
 * Checks the scale factor and the size in canvas units that a canvas gets from its scaler, for a
 * table of screen sizes. One canvas and one stretched child serve every row: each row sets the
 * screen size and the scaler's fields, steps once, and then reads the results. The child's screen
 * rect ties the two together, since it must come back to the full pixel size of the screen.
 */
#include "engine/ui/UiFixture.h"

namespace engine {
namespace {

class CanvasScalerTest : public UiTest {};

TEST_F(CanvasScalerTest, CanvasFitsTheScreenAtEveryAspect) {
  struct Case {
    const char* name;
    int width, height;
    // 0 follows the width ratio and 1 the height ratio. Halfway is their geometric mean: 2400x1080
    // gives sqrt(1.25 * 1.0), about 1.118. Expand rows ignore it and take the smaller ratio, so
    // 405x720 over the square reference scales by 405/1080 even with match 1.
    float match;
    float scale;
    glm::vec2 canvas;
    // Rows that stop early get this mode and the 1920x1080 reference below.
    CanvasScaler::ScreenMatchMode mode = CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
    glm::vec2 reference{1920.0f, 1080.0f};
  };
  constexpr auto kExpand = CanvasScaler::ScreenMatchMode::Expand;
  const glm::vec2 square(1080.0f, 1080.0f);
  const Case cases[] = {
      {"16:9 reference", 1920, 1080, 1.0f, 1.0f, {1920, 1080}},
      {"16:9 small", 1280, 720, 1.0f, 2.0f / 3.0f, {1920, 1080}},
      {"20:9 phone", 2400, 1080, 1.0f, 1.0f, {2400, 1080}},
      {"4:3 tablet", 1024, 768, 1.0f, 768.0f / 1080.0f, {1440, 1080}},
      {"4:3 matching width", 1024, 768, 0.0f, 1024.0f / 1920.0f, {1920, 1440}},
      {"20:9 half and half", 2400, 1080, 0.5f, std::sqrt(2400.0f / 1920.0f), {2400 / std::sqrt(1.25f), 1080 / std::sqrt(1.25f)}},
      // Expanding over a square reference: the shorter side is always 1080 units.
      {"expand 4:3", 1024, 768, 1.0f, 768.0f / 1080.0f, {1440, 1080}, kExpand, square},
      {"expand 21:9", 2520, 1080, 1.0f, 1.0f, {2520, 1080}, kExpand, square},
      {"expand portrait 9:16", 405, 720, 1.0f, 405.0f / 1080.0f, {1080, 1920}, kExpand, square},
      {"expand 16:9 reference", 1280, 720, 0.0f, 1280.0f / 1920.0f, {1920, 1080}, kExpand},
      {"expand portrait, wide reference", 720, 1280, 1.0f, 720.0f / 1920.0f, {1920, 1280 * 1920.0f / 720.0f}, kExpand},
  };
  Canvas* canvas = MakeCanvas();
  auto* scaler = canvas->gameObject->GetComponent<CanvasScaler>();
  RectTransform* full = Stretch(MakeRect("full", canvas->transform, {0, 0}, {0, 0}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen::SetSize(c.width, c.height);
    scaler->matchWidthOrHeight = c.match;
    scaler->screenMatchMode = c.mode;
    scaler->referenceResolution = c.reference;
    Step();
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
    EXPECT_NEAR(canvas->GetRectTransform()->GetRect().width, c.canvas.x, 0.05f);
    EXPECT_NEAR(canvas->GetRectTransform()->GetRect().height, c.canvas.y, 0.05f);
    // Canvas units times scale must give pixels back: 1440 units * 768/1080 = 1024.
    const Rect onScreen = full->GetScreenRect();
    EXPECT_NEAR(onScreen.x, 0.0f, 0.01f);
    EXPECT_NEAR(onScreen.y, 0.0f, 0.01f);
    EXPECT_NEAR(onScreen.width, static_cast<float>(c.width), 0.05f);
    EXPECT_NEAR(onScreen.height, static_cast<float>(c.height), 0.05f);
  }
}

}  // namespace
}  // namespace engine
