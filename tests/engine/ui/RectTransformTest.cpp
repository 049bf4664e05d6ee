/*
 * Checks how anchors, pivot, anchored position and size delta turn into local rects, screen rects
 * and local positions. The first test runs a table of placements at two screen sizes, and works
 * out the expected pixels from canvas units and scale. The others change a parent, a size or a
 * position after rects have been read, and check that dependent values follow. Coordinates start
 * at the lower left with y pointing up, and a local rect is measured from its own pivot.
 */
#include <functional>

#include <glm/gtx/string_cast.hpp>

#include "engine/ui/UiFixture.h"

namespace engine {
namespace {

void ExpectRect(const Rect& actual, const Rect& expected, float eps = 0.01f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.width, expected.width, eps);
  EXPECT_NEAR(actual.height, expected.height, eps);
}

// Screen-space rect expected for a canvas of size `c` (canvas units), before scaling to pixels.
struct AnchorCase {
  const char* name;
  // Size is the anchor span plus sizeDelta, and anchoredPosition runs from the anchor point to the
  // pivot. For the stretched case on a 1920-wide canvas the width is 1920 - 40 = 1880 and the
  // pivot lies at 960 - 10 = 950, so the left edge is 950 - 940 = 10.
  glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  std::function<Rect(glm::vec2 c)> expected;
};

class RectTransformTest : public UiTest {};

TEST_F(RectTransformTest, AnchorsPivotAndSizeDeltaPlaceTheRectAtEveryScreenSize) {
  const AnchorCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100},
       [](glm::vec2 c) { return Rect{c.x / 2 - 50, c.y / 2 - 50, 100, 100}; }},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {-40, -60},
       [](glm::vec2 c) { return Rect{10, 20, c.x - 40, c.y - 60}; }},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {200, 50},
       [](glm::vec2 c) { return Rect{c.x - 205, c.y - 55, 200, 50}; }},
      {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-100, 80},
       [](glm::vec2 c) { return Rect{50, 10, c.x - 100, 80}; }},
      {"left column, pivot low", {0, 0}, {0, 1}, {0, 0}, {30, 100}, {120, -200},
       [](glm::vec2 c) { return Rect{30, 100, 120, c.y - 200}; }},
  };
  struct ScreenCase {
    int width, height;
    glm::vec2 canvas;
    float scale;
  };
  // The second screen is 4:3: the scale follows the height, 960/1080, and 1280 pixels divided by
  // that give 1440 units. Cases that depend on the canvas width therefore get a different answer
  // from the first screen.
  const ScreenCase screens[] = {{1920, 1080, {1920, 1080}, 1.0f}, {1280, 960, {1440, 1080}, 960.0f / 1080.0f}};

  Canvas* canvas = MakeCanvas();
  for (const ScreenCase& screen : screens) {
    Screen::SetSize(screen.width, screen.height);
    Step();
    // The canvas's pivot is its centre, so its local rect starts at minus half its size.
    ExpectRect(canvas->GetRectTransform()->GetRect(), Rect{-screen.canvas.x / 2, -screen.canvas.y / 2, screen.canvas.x, screen.canvas.y});
    for (const AnchorCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(screen.width) + "x" + std::to_string(screen.height));
      RectTransform* rt = MakeRect(c.name, canvas->transform, {0, 0}, {0, 0});
      rt->SetAnchorMin(c.anchorMin);
      rt->SetAnchorMax(c.anchorMax);
      rt->SetPivot(c.pivot);
      rt->SetAnchoredPosition(c.anchoredPosition);
      rt->SetSizeDelta(c.sizeDelta);
      const Rect units = c.expected(screen.canvas);
      const Rect pixels{units.x * screen.scale, units.y * screen.scale, units.width * screen.scale, units.height * screen.scale};
      ExpectRect(rt->GetScreenRect(), pixels, 0.05f);
      EXPECT_NEAR(rt->GetRect().width, units.width, 0.01f);
      // The local rect starts left of the pivot by the pivot's share of the width: the bottom bar,
      // 1820 wide with pivot 0.5, starts at -910.
      EXPECT_NEAR(rt->GetRect().x, -c.pivot.x * units.width, 0.01f);
      Destroy(rt->gameObject);
    }
    Step();
  }
}

TEST_F(RectTransformTest, ParentChangesReachTheCachedRectsOfTheWholeSubtree) {
  Canvas* canvas = MakeCanvas();
  RectTransform* panel = MakeRect("panel", canvas->transform, {0, 0}, {400, 300});
  RectTransform* other = MakeRect("other", canvas->transform, {500, 0}, {200, 100});
  RectTransform* child = Stretch(MakeRect("child", panel, {0, 0}, {0, 0}));
  RectTransform* grandchild = Stretch(MakeRect("grandchild", child, {0, 0}, {0, 0}));
  // Moves only the lower-left corner in by 10, so 400x300 becomes 390x290. The pivot stays in the
  // middle of the smaller rect, hence -195 and -145.
  grandchild->SetOffsetMin({10, 10});
  ExpectRect(grandchild->GetRect(), Rect{-195, -145, 390, 290});  // cached now

  // Only the panel is changed; the rects read before must be recomputed two levels down.
  panel->SetSizeDelta({600, 200});
  ExpectRect(child->GetRect(), Rect{-300, -100, 600, 200});
  ExpectRect(grandchild->GetRect(), Rect{-295, -95, 590, 190});

  // With false the anchors and offsets are kept, so the child stretches over its new parent
  // instead of holding its old size.
  child->SetParent(other, false);
  ExpectRect(child->GetRect(), Rect{-100, -50, 200, 100});
  ExpectRect(grandchild->GetRect(), Rect{-95, -45, 190, 90});  // offset 10 from the child's lower-left corner
  ExpectRect(grandchild->GetScreenRect(), Rect{960 + 500 - 90, 540 - 40, 190, 90});

  // The height is unchanged, so the scale stays 1 and sizes do not move; only the centre shifts,
  // from 960 to 1200.
  Screen::SetSize(2400, 1080);  // a wider screen moves the off-centre parent, and everything below it
  Step();
  ExpectRect(grandchild->GetScreenRect(), Rect{1200 + 500 - 90, 540 - 40, 190, 90});
}

TEST_F(RectTransformTest, AnchoredPositionAndTransformLocalPositionStayInStep) {
  Canvas* canvas = MakeCanvas();
  RectTransform* panel = MakeRect("panel", canvas->transform, {0, 0}, {400, 300});
  // Local positions of the panel's children are now measured from its lower-left corner.
  panel->SetPivot({0, 0});

  // Born under a parent whose pivot is its corner: still centred in it.
  RectTransform* centred = MakeRect("centred", panel, {0, 0}, {20, 20});
  EXPECT_EQ(centred->LocalPosition(), glm::vec3(200, 150, 0));

  RectTransform* badge = MakeRect("badge", panel, {-10, -10}, {40, 40});
  badge->SetAnchorMin({1, 1});
  badge->SetAnchorMax({1, 1});
  panel->SetSizeDelta({800, 600});  // the badge keeps its place at the top-right corner
  EXPECT_EQ(badge->AnchoredPosition(), glm::vec2(-10, -10));
  EXPECT_EQ(badge->LocalPosition(), glm::vec3(790, 590, 0));

  badge->SetLocalPosition({100, 50, 0});  // what a tween does
  // The anchor point is the panel's corner at (800, 600), so the anchored position becomes (-700,
  // -550).
  EXPECT_EQ(badge->AnchoredPosition(), glm::vec2(100 - 800, 50 - 600));
  const glm::vec3 world = badge->Position();
  // With true the world position is kept, and the anchored position is worked out again against
  // the canvas's corner.
  badge->SetParent(canvas->transform, true);
  EXPECT_LT(glm::length(badge->Position() - world), 1e-3f);
  EXPECT_EQ(badge->AnchoredPosition(), glm::vec2(100 - 960, 50 - 540));  // from the canvas's top-right corner

  // What is kept is the anchored position (-860, -490), not the local one, so the badge lands at
  // (-60, 110) rather than back at (100, 50).
  badge->SetParent(panel, false);  // local values kept: the badge goes back to its anchored place
  EXPECT_EQ(badge->LocalPosition(), glm::vec3(800 - 860, 600 - 490, 0));
}

}  // namespace
}  // namespace engine
