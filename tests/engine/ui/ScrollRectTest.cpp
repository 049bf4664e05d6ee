/*
 * Drags a tall column inside a masked viewport and checks where it stops, how it glides on, and
 * what happens to buttons within it. The fixture builds a 300-high viewport over 900-high content,
 * so the scroll range is 600 units. Fingers drive the movement, and the content's anchored
 * position and the normalized position are the two readings compared.
 */
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiFixture.h"

namespace engine {
namespace {

class ScrollRectTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Canvas* canvas = MakeCanvas();
    RectTransform* view = MakeRect("Scroll", canvas->transform, {0, 0}, {300, 300});
    // The content has no image of its own, so this one is what a drag on empty space hits.
    view->gameObject->AddComponent<Image>();
    view->gameObject->AddComponent<RectMask2D>();
    scroll = view->gameObject->AddComponent<ScrollRect>();
    // A column three viewports tall, hanging from the viewport's top edge.
    content = MakeRect("Content", view, {0, 0}, {0, 900});
    // Anchored and pivoted at the top edge, so the anchored y is exactly the distance scrolled,
    // from 0 to 600.
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    scroll->content = content;
    scroll->horizontal = false;
  }
  void Drag(glm::vec2 from, glm::vec2 to) {
    Finger(from, TouchPhase::Began);
    // Goes halfway first, so the drag is spread over two moves before the finger lifts at its last
    // position.
    Finger(from + (to - from) * 0.5f, TouchPhase::Moved);
    Finger(to, TouchPhase::Moved);
    Finger(to, TouchPhase::Ended);
  }
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
};

TEST_F(ScrollRectTest, DragScrollsTheContentAndClampsItToTheViewport) {
  // Without inertia the content stays where the finger left it, so positions can be compared
  // exactly.
  scroll->inertia = false;
  const glm::vec2 centre(960, 540);
  EXPECT_EQ(scroll->NormalizedPosition().y, 1.0f);  // showing the top
  Drag(centre, centre + glm::vec2(0, 200));
  EXPECT_EQ(content->AnchoredPosition(), glm::vec2(0, 200));
  // Normalized y runs from 1 at the top to 0 at the bottom: 200 of 600 gives about 0.667.
  EXPECT_NEAR(scroll->NormalizedPosition().y, 1.0f - 200.0f / 600.0f, 1e-5f);

  Drag(centre, centre + glm::vec2(0, 100000));  // far past the end: the bottom edge stops at the viewport's
  EXPECT_EQ(content->AnchoredPosition(), glm::vec2(0, 600));
  EXPECT_EQ(scroll->NormalizedPosition().y, 0.0f);
  Drag(centre, centre + glm::vec2(500, -800));  // horizontal is off; back to the top
  EXPECT_EQ(content->AnchoredPosition(), glm::vec2(0, 0));

  scroll->SetNormalizedPosition({0, 0.5f});
  EXPECT_EQ(content->AnchoredPosition(), glm::vec2(0, 300));
}

TEST_F(ScrollRectTest, ContentGlidesOnAfterTheFingerLiftsAndButtonsInsideDoNotClick) {
  RectTransform* row = MakeRect("row", content, {0, 0}, {300, 100});  // the top row
  row->SetAnchorMin({0.5f, 1});
  row->SetAnchorMax({0.5f, 1});
  row->SetPivot({0.5f, 1});
  row->gameObject->AddComponent<Image>();
  int clicks = 0;
  row->gameObject->AddComponent<Button>()->onClick.AddListener([&clicks] { ++clicks; });
  const glm::vec2 onRow = row->GetScreenRect().Center();
  Drag(onRow, onRow + glm::vec2(0, 120));
  EXPECT_EQ(clicks, 0);
  // The position at release is the baseline for showing that the content moves on with no finger
  // down.
  const float released = content->AnchoredPosition().y;
  EXPECT_GT(scroll->Velocity().y, 0.0f);
  StepFrames(30);
  EXPECT_GT(content->AnchoredPosition().y, released);
  StepFrames(600);
  EXPECT_EQ(scroll->Velocity(), glm::vec2(0.0f));
  EXPECT_LE(content->AnchoredPosition().y, 600.0f);
  // The row is only 100 high and has scrolled out above the viewport, so it must come back before
  // it can be tapped.
  scroll->SetNormalizedPosition({0, 1});
  Tap(row->GetScreenRect().Center());  // a tap without moving still reaches the button
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine
