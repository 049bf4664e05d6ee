#include "engine/ui/UiFixture.h"

namespace engine {
namespace {

class CanvasScalerTest : public UiTest {};

TEST_F(CanvasScalerTest, CanvasFitsTheScreenAtEveryAspect) {
  struct Case {
    const char* name;
    int width, height;
    float match;
    float scale;
    glm::vec2 canvas;
  };
  const Case cases[] = {
      {"16:9 reference", 1920, 1080, 1.0f, 1.0f, {1920, 1080}},
      {"16:9 small", 1280, 720, 1.0f, 2.0f / 3.0f, {1920, 1080}},
      {"20:9 phone", 2400, 1080, 1.0f, 1.0f, {2400, 1080}},
      {"4:3 tablet", 1024, 768, 1.0f, 768.0f / 1080.0f, {1440, 1080}},
      {"4:3 matching width", 1024, 768, 0.0f, 1024.0f / 1920.0f, {1920, 1440}},
      {"20:9 half and half", 2400, 1080, 0.5f, std::sqrt(2400.0f / 1920.0f), {2400 / std::sqrt(1.25f), 1080 / std::sqrt(1.25f)}},
  };
  Canvas* canvas = MakeCanvas();
  auto* scaler = canvas->gameObject->GetComponent<CanvasScaler>();
  RectTransform* full = Stretch(MakeRect("full", canvas->transform, {0, 0}, {0, 0}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen::SetSize(c.width, c.height);
    scaler->matchWidthOrHeight = c.match;
    Step();
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
    EXPECT_NEAR(canvas->GetRectTransform()->GetRect().width, c.canvas.x, 0.05f);
    EXPECT_NEAR(canvas->GetRectTransform()->GetRect().height, c.canvas.y, 0.05f);
    const Rect onScreen = full->GetScreenRect();
    EXPECT_NEAR(onScreen.x, 0.0f, 0.01f);
    EXPECT_NEAR(onScreen.y, 0.0f, 0.01f);
    EXPECT_NEAR(onScreen.width, static_cast<float>(c.width), 0.05f);
    EXPECT_NEAR(onScreen.height, static_cast<float>(c.height), 0.05f);
  }
}

}  // namespace
}  // namespace engine
