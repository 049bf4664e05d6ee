/*
 * Builds canvases of images, steps a frame and compares the quads that the frame put into the
 * shared draw list. Expected positions are screen pixels on the fixture's 1920x1080 screen,
 * measured from the lower-left, so an object at the canvas centre sits at (960, 540). Quads are
 * read after a Step, since changes to images or canvases show up there with the next frame drawn.
 */
#include "engine/AllocationCounter.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UiFixture.h"

namespace engine {
namespace {

class UiDrawTest : public UiTest {
 protected:
  Image* MakeImage(const std::string& name, Transform* parent, glm::vec2 position, glm::vec2 size, glm::vec4 color) {
    Image* image = MakeRect(name, parent, position, size)->gameObject->AddComponent<Image>();
    image->color = color;
    return image;
  }
  static const std::vector<UiQuad>& Quads() { return UiDrawList::Frame().Quads(); }
  // Corners 0 and 2 are diagonal opposites, lower-left and upper-right, which is enough for an
  // unrotated quad.
  static Rect Bounds(const UiQuad& q) { return Rect::FromMinMax(q.corners[0], q.corners[2]); }
};

TEST_F(UiDrawTest, CanvasesDrawInSortingOrderAndObjectsInSiblingOrderWithGroupAlpha) {
  Canvas* front = MakeCanvas("front");
  front->sortingOrder = 1;
  Canvas* back = MakeCanvas("back");
  Image* backdrop = MakeImage("backdrop", back->transform, {0, 0}, {1920, 1080}, {0, 0, 0, 1});
  Image* panel = MakeImage("panel", front->transform, {0, 0}, {400, 200}, {1, 0, 0, 1});
  panel->gameObject->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Image* icon = MakeImage("icon", panel->transform, {-100, 0}, {50, 50}, {0, 1, 0, 0.5f});
  Image* hidden = MakeImage("hidden", panel->transform, {100, 0}, {50, 50}, {0, 0, 1, 1});
  hidden->gameObject->SetActive(false);
  Image* invisible = MakeImage("invisible", front->transform, {0, 0}, {10, 10}, {1, 1, 1, 0});
  Step();

  // Five images exist, but the inactive one and the one with zero alpha add no quad.
  ASSERT_EQ(Quads().size(), 3u);
  EXPECT_EQ(Quads()[0].color, backdrop->color);
  EXPECT_EQ(Quads()[1].color, glm::vec4(1, 0, 0, 0.5f));
  // The panel's group alpha reaches its child: 0.5 * 0.5 = 0.25.
  EXPECT_EQ(Quads()[2].color, glm::vec4(0, 1, 0, 0.25f));
  EXPECT_EQ(Bounds(Quads()[2]), (Rect{960 - 125, 540 - 25, 50, 50}));
  EXPECT_EQ(Quads()[2].texture, nullptr);
  EXPECT_TRUE(invisible->raycastTarget);  // not drawn, still a touch target

  // A parent draws before its children, so the panel's quad stays first even with the icon leading
  // its siblings. Raising the back canvas to 2, above the front's 1, moves the backdrop to the
  // end.
  icon->transform->SetAsFirstSibling();
  back->sortingOrder = 2;
  Step();
  ASSERT_EQ(Quads().size(), 3u);
  EXPECT_EQ(Quads()[0].color, glm::vec4(1, 0, 0, 0.5f));
  EXPECT_EQ(Quads()[2].color, backdrop->color);
}

TEST_F(UiDrawTest, SlicedKeepsItsCornersFilledCropsAndMasksClip) {
  Canvas* canvas = MakeCanvas();
  auto sprite = Texture2D::Create(64, 32);
  Image* frame = MakeImage("frame", canvas->transform, {0, 0}, {300, 100}, glm::vec4(1));
  frame->sprite = sprite;
  frame->type = Image::Type::Sliced;
  frame->border = {16, 8, 16, 8};
  Step();
  // The nine quads run row by row from the lower-left, so 4 is the middle and 8 the upper-right.
  // Corners keep the border's pixel size, 16 of 64 and 8 of 32 texels giving 0.25 in uv, while the
  // middle takes the rest: 300 - 32 = 268 by 100 - 16 = 84.
  ASSERT_EQ(Quads().size(), 9u);
  EXPECT_EQ(Bounds(Quads()[0]), (Rect{960 - 150, 540 - 50, 16, 8}));             // lower-left corner
  EXPECT_EQ(Quads()[0].uv, glm::vec4(0, 0, 0.25f, 0.25f));
  EXPECT_EQ(Bounds(Quads()[4]), (Rect{960 - 150 + 16, 540 - 50 + 8, 268, 84}));  // the stretched middle
  EXPECT_EQ(Quads()[8].uv, glm::vec4(0.75f, 0.75f, 1, 1));

  frame->type = Image::Type::Filled;
  frame->fillAmount = 0.25f;
  // Fills from the right edge: a quarter of 300 is 75 pixels, and the uv starts at 0.75, so the
  // sprite is cropped rather than squeezed.
  frame->fillOrigin = 1;
  Step();
  ASSERT_EQ(Quads().size(), 1u);
  EXPECT_EQ(Bounds(Quads()[0]), (Rect{960 + 150 - 75, 540 - 50, 75, 100}));
  EXPECT_EQ(Quads()[0].uv, glm::vec4(0.75f, 0, 1, 1));

  frame->type = Image::Type::Simple;
  frame->gameObject->AddComponent<RectMask2D>();
  MakeImage("spill", frame->transform, {200, 0}, {200, 50}, glm::vec4(1));
  Step();
  ASSERT_EQ(Quads().size(), 2u);
  // The clip holds minimum and maximum corners, not a size. The spill spans x 1060 to 1260 and the
  // mask ends at 1110, so it is partly outside yet still one quad.
  EXPECT_EQ(Quads()[1].clip, glm::vec4(960 - 150, 540 - 50, 960 + 150, 540 + 50));
}

// Every frame fits, draws and hit-tests the canvases; with nothing changing that allocates nothing.
TEST_F(UiDrawTest, SteadyFramesWithAHeldTouchAllocateNothing) {
  for (int order : {2, 0, 2, 1}) {
    Canvas* canvas = MakeCanvas("canvas" + std::to_string(order));
    canvas->sortingOrder = order;
    MakeImage("image", canvas->transform, {order * 100.0f, 0}, {300, 300}, {1, 1, 1, 1});
  }
  Touch held;
  held.position = {960, 540};
  held.phase = TouchPhase::Stationary;
  // Set directly because the fixture's touch helpers clear the input after their frame, while this
  // finger has to stay down throughout. At the centre it lies over the images of orders 0 and 1;
  // those of order 2 start 50 pixels to its right.
  Input::SetFrame({held}, held.position);
  // Lets first-use allocations happen before the baseline count is taken.
  StepFrames(2);
  const std::int64_t before = testing::AllocationCount();
  for (int i = 0; i < 60; ++i) {
    Step();
    EXPECT_TRUE(EventSystem::Current()->IsPointerOverGameObject(0));
  }
  EXPECT_EQ(testing::AllocationCount() - before, 0);
  EXPECT_EQ(Quads().size(), 4u);
}

}  // namespace
}  // namespace engine
