#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {
namespace {

class LayoutGroupTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas();
    group = MakeRect("group", canvas->transform, {0, 0}, {400, 100});
  }
  // The child's rect relative to the group's upper-left corner: left edge, top edge (down), size.
  glm::vec4 Placement(RectTransform* child) {
    const Rect g = group->GetScreenRect();
    const Rect c = child->GetScreenRect();
    return {c.x - g.x, (g.y + g.height) - (c.y + c.height), c.width, c.height};
  }
  Canvas* canvas = nullptr;
  RectTransform* group = nullptr;
};

TEST_F(LayoutGroupTest, HorizontalGroupPlacesChildrenWithPaddingSpacingAndAlignment) {
  auto* layout = group->gameObject->AddComponent<HorizontalLayoutGroup>();
  layout->padding = {10, 0, 5, 0};
  layout->spacing = 4;
  RectTransform* a = MakeRect("a", group, {0, 0}, {50, 20});
  RectTransform* b = MakeRect("b", group, {0, 0}, {60, 20});
  RectTransform* c = MakeRect("c", group, {0, 0}, {70, 30});
  LayoutRebuilder::ForceRebuildLayoutImmediate(group);
  EXPECT_EQ(Placement(a), glm::vec4(10, 5, 50, 20));
  EXPECT_EQ(Placement(b), glm::vec4(64, 5, 60, 20));
  EXPECT_EQ(Placement(c), glm::vec4(128, 5, 70, 30));

  // Centred: the 188-wide row sits in the middle of the 390 left after padding; each child is
  // centred in the 95 high band below the top padding.
  layout->childAlignment = TextAnchor::MiddleCenter;
  LayoutRebuilder::ForceRebuildLayoutImmediate(group);
  EXPECT_EQ(Placement(a), glm::vec4(10 + 101, 5 + 37.5f, 50, 20));
  EXPECT_EQ(Placement(c), glm::vec4(10 + 101 + 118, 5 + 32.5f, 70, 30));

  // Inactive children take no room; the frame's own pass notices without being asked.
  b->gameObject->SetActive(false);
  Step();
  EXPECT_EQ(Placement(a).x, 10 + (390 - 124) / 2);
  EXPECT_EQ(Placement(c).x, 10 + (390 - 124) / 2 + 54);
}

TEST_F(LayoutGroupTest, ControlledSizesComeFromLayoutElementsAndForceExpand) {
  group->SetSizeDelta({200, 300});
  auto* layout = group->gameObject->AddComponent<VerticalLayoutGroup>();
  layout->padding = {8, 12, 10, 0};
  layout->spacing = 6;
  layout->childControlWidth = true;
  layout->childControlHeight = true;
  layout->childForceExpandWidth = true;
  RectTransform* header = MakeRect("header", group, {0, 0}, {10, 10});
  header->gameObject->AddComponent<LayoutElement>()->preferredHeight = 40;
  RectTransform* body = MakeRect("body", group, {0, 0}, {10, 10});
  auto* stretchy = body->gameObject->AddComponent<LayoutElement>();
  stretchy->preferredHeight = 50;
  stretchy->flexibleHeight = 1;
  RectTransform* ignored = MakeRect("ignored", group, {0, 0}, {33, 33});
  ignored->gameObject->AddComponent<LayoutElement>()->ignoreLayout = true;

  LayoutRebuilder::ForceRebuildLayoutImmediate(group);
  EXPECT_EQ(Placement(header), glm::vec4(8, 10, 180, 40));
  // The flexible body takes all the height left: 300 - 10 - 40 - 6.
  EXPECT_EQ(Placement(body), glm::vec4(8, 56, 180, 244));
  EXPECT_EQ(ignored->GetRect().Size(), glm::vec2(33, 33));
  EXPECT_EQ(layout->PreferredSize(1), 10 + 40 + 6 + 50.0f);
}

TEST_F(LayoutGroupTest, FramePassRebuildsOnChangesButLeavesMovedChildrenAlone) {
  auto* layout = group->gameObject->AddComponent<HorizontalLayoutGroup>();
  layout->spacing = 10;
  RectTransform* a = MakeRect("a", group, {0, 0}, {50, 20});
  Step();
  EXPECT_EQ(Placement(a).x, 0);

  a->SetLocalPosition(a->LocalPosition() + glm::vec3(123, 0, 0));  // a slide-in tween
  Step();
  EXPECT_EQ(Placement(a).x, 123);

  RectTransform* b = MakeRect("b", group, {0, 0}, {70, 20});  // a new child lays the row out again
  Step();
  EXPECT_EQ(Placement(a).x, 0);
  EXPECT_EQ(Placement(b).x, 60);
  a->SetSizeDelta({80, 20});
  Step();
  EXPECT_EQ(Placement(b).x, 90);
}

}  // namespace
}  // namespace engine
