/*
 * Checks a list that shows data entries through reusable item objects made from a template. A
 * refresh binds entries to existing items, hides the surplus and creates what is missing; a
 * selection goes from an item to the list and back to the shown items. Label texts and object
 * counts are compared to show which items were touched. A second fixture runs the same list inside
 * a scroll view and compares the content's final position with worked-out targets.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "ui/UIItemAttribute.h"
#include "ui/UIMultiplexItemBase.h"
#include "ui/UIMultiplexList.h"
#include "ui/UiFrameworkFixture.h"

namespace uitest {
namespace {

// Shows its entry with a star when selected, so one string tells both the data and the selection.
class UIItemWord : public UIMultiplexItemBase<std::string> {
 public:
  engine::Ref<engine::Text> lblName;
  void OnRefresh() override {
    if (lblName) lblName->text = ItemData() + (IsSelect() ? "*" : "");
  }
  // Stands in for a click: the item reports its own index, and the list decides whether anything
  // changes.
  void Press() { OnSelect(Index()); }
};

using WordList = UIMultiplexList<UIItemWord, std::string>;
using Words = std::vector<std::string>;

class UIMultiplexListTest : public UiFrameworkTest {
 protected:
  void SetUp() override {
    UiFrameworkTest::SetUp();
    engine::ComponentRegistry::Instance()
        .Register<UIItemWord, UIItemBase>("UIItemWord")
        .Field("lblName", &UIItemWord::lblName)
        .Attribute(UIItemAttribute::Key, "lblName");
    WriteItem("UIItemWord", 100, 40, {Component("UIItemWord")}, {Label("lblName")});
    content = MakeRect("Content", uiRoot, {0, 0}, {100, 240});
    content->gameObject->AddComponent<engine::VerticalLayoutGroup>()->spacing = 10;
    // Made from a plain rectangle, so this list has no scroll view to move.
    list = std::make_unique<WordList>(content);
    // Records changes of selection, not requests, so ignored requests leave no trace.
    list->ActionOnSelectChange.Add([this](int index) { selections.push_back(index); });
  }
  // Lists active items as object name and label: the second item showing b gives "UIItemWord1=b".
  Words Shown() const {
    Words shown;
    for (const auto& item : list->ListItem) {
      if (item->gameObject->ActiveSelf()) shown.push_back(item->gameObject->name + "=" + item->lblName->text);
    }
    return shown;
  }

  engine::RectTransform* content = nullptr;
  std::unique_ptr<WordList> list;
  std::vector<int> selections;
};

TEST_F(UIMultiplexListTest, RefreshesReuseItemsHideTheSurplusAndMakeOnlyWhatIsMissing) {
  list->OnRefreshList({"a", "b", "c"});
  EXPECT_EQ(Shown(), (Words{"UIItemWord0=a", "UIItemWord1=b", "UIItemWord2=c"}));
  EXPECT_EQ(list->GetItem(1)->transform->Parent(), content);
  // The first item and the gap take 40 + 10, and half of the second item's height is 20, so its
  // centre lies 70 below the top.
  EXPECT_FLOAT_EQ(static_cast<engine::RectTransform*>(list->GetItem(1)->transform)->AnchoredPosition().y, -70.0f);
  const int objects = ObjectCount();

  list->OnRefreshList({"x", "y"});
  EXPECT_EQ(Shown(), (Words{"UIItemWord0=x", "UIItemWord1=y"}));
  EXPECT_EQ(list->DataTotal(), 2);
  EXPECT_EQ(list->GetItemByData("c"), list->GetItem(2));  // hidden, still holding its old entry
  list->OnRefreshList({"p", "q", "r"});
  // The hidden third item is shown again and its old entry replaced, without a new object.
  EXPECT_EQ(list->GetItemByData("r"), list->GetItem(2));
  EXPECT_EQ(ObjectCount(), objects);

  list->OnRefreshList({});
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(list->DataTotal(), 0);
  // An empty refresh hides the items but keeps them for later use.
  EXPECT_EQ(list->ListItem.size(), 3u);
  EXPECT_EQ(ObjectCount(), objects);

  list->OnRefreshList({"1", "2", "3", "4"});
  EXPECT_EQ(ObjectCount(), objects + 2);  // one item and its label
  EXPECT_EQ(list->GetItem(3)->Index(), 3);
  EXPECT_EQ(list->GetItem(4), nullptr);
}

TEST_F(UIMultiplexListTest, SelectionIsSingleReachesEveryShownItemAndSurvivesRefreshes) {
  list->OnRefreshList({"a", "b", "c"});
  list->GetItem(1)->Press();
  EXPECT_EQ(selections, (std::vector<int>{1}));
  EXPECT_EQ(Shown(), (Words{"UIItemWord0=a", "UIItemWord1=b*", "UIItemWord2=c"}));
  list->GetItem(1)->Press();  // already selected
  // An index below zero or past the last entry is ignored and raises no event.
  list->OnSelect(-1);
  list->OnSelect(3);  // beyond the entries
  EXPECT_EQ(selections, (std::vector<int>{1}));

  list->OnRefreshList({"x", "y"});
  EXPECT_EQ(list->SelectIndex(), 1);
  EXPECT_TRUE(list->GetItem(1)->IsSelect());  // binding leaves the mark alone
  // A third item still exists but is hidden; the limit is the number of entries, not of items.
  list->OnSelect(2);  // the last refresh had two entries
  EXPECT_EQ(selections, (std::vector<int>{1}));
  list->OnSelect(0);
  EXPECT_EQ(selections, (std::vector<int>{1, 0}));
  EXPECT_EQ(Shown(), (Words{"UIItemWord0=x*", "UIItemWord1=y"}));
  EXPECT_FALSE(list->GetItem(2)->IsSelect());
  EXPECT_EQ(list->GetItem(2)->lblName->text, "c");  // hidden items hear nothing
}

TEST_F(UIMultiplexListTest, AMissingItemTemplateIsLoggedAndTheListStaysUsable) {
  list = std::make_unique<WordList>(content);
  std::filesystem::remove(dir.path / "Prefab/UI/Item/UIItemWord.prefab");
  // The next refresh must go to disk and miss the file, not find a cached copy.
  engine::Resources::ClearCache();
  engine::LogCapture log;
  list->OnRefreshList({"a", "b"});
  // Two entries give one error, so the refresh stops at the first item it cannot make.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Prefab/UI/Item/UIItemWord"), 1);
  EXPECT_EQ(list->DataTotal(), 0);
  // The failed refresh left no entries, so even index 0 is out of range.
  list->OnSelect(0);
  EXPECT_EQ(list->SelectIndex(), -1);

  WriteItem("UIItemWord", 100, 40, {Component("UIItemWord")}, {Label("lblName")});
  engine::Resources::ClearCache();
  // The earlier failure is not remembered: once the template is back, the same list fills
  // normally.
  list->OnRefreshList({"a", "b"});
  EXPECT_EQ(Shown(), (Words{"UIItemWord0=a", "UIItemWord1=b"}));
}

// A 100x100 viewport over five 100x40 items, 10 apart; targets are the content's anchored position.
struct ScrollCase {
  bool vertical;
  int index;
  glm::vec2 expected;
};

// Takes over the whole set-up of the list tests and adds the scroll case as a parameter.
class UIMultiplexListScrollTest : public UIMultiplexListTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(UIMultiplexListScrollTest, GoToBringsTheItemIntoView) {
  const ScrollCase c = GetParam();
  engine::RectTransform* viewport = MakeRect("Viewport", uiRoot, {0, 0}, {100, 100});
  // Sizes fit five items and four gaps: 5 * 40 + 4 * 10 = 240 high, or 5 * 100 + 4 * 10 = 540
  // wide.
  engine::RectTransform* moving = MakeRect("Content", viewport, {0, 0}, c.vertical ? glm::vec2(100, 240) : glm::vec2(540, 40));
  if (c.vertical) {
    moving->gameObject->AddComponent<engine::VerticalLayoutGroup>()->spacing = 10;
  } else {
    moving->gameObject->AddComponent<engine::HorizontalLayoutGroup>()->spacing = 10;
  }
  auto* scroll = viewport->gameObject->AddComponent<engine::ScrollRect>();
  scroll->content = moving;
  scroll->viewport = viewport;
  scroll->vertical = c.vertical;
  scroll->horizontal = !c.vertical;
  // The scroll view sets no limits of its own in this mode, so the clamped results come from the
  // list.
  scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
  WordList scrolled(scroll);
  scrolled.OnRefreshList({"a", "b", "c", "d", "e"});
  scrolled.GoTo(c.index);
  StepFrames(2);
  EXPECT_NEAR(moving->AnchoredPosition().x, c.expected.x, 1e-3f);
  EXPECT_NEAR(moving->AnchoredPosition().y, c.expected.y, 1e-3f);
}

// The target puts the item's centre at the viewport's centre, kept within the content. Index 0
// gives 40 - 20 - 50 = -30, raised to 0; index 4 gives 240 - 20 - 50 = 170, lowered to 140.
INSTANTIATE_TEST_SUITE_P(Targets, UIMultiplexListScrollTest,
                         ::testing::Values(ScrollCase{true, 4, {0, 140}},       // last: S 240 - 100
                                           ScrollCase{true, 2, {0, 70}},        // centred: 140 - 20 - 50
                                           ScrollCase{true, 0, {0, 0}},         // clamped at the top
                                           ScrollCase{true, 5, {0, 0}},         // no such item
                                           ScrollCase{false, 4, {-440, 0}},     // last: 100 - 540
                                           ScrollCase{false, 1, {-110, 0}}));   // 50 - 210 + 50

TEST_F(UIMultiplexListTest, AListMadeFromAContentRectNeverScrolls) {
  list->OnRefreshList({"a", "b", "c"});
  // Starts away from zero, so the check shows that the content ends at the origin and not at a
  // position for item 2.
  content->SetAnchoredPosition({5, 5});
  list->GoTo(2);
  StepFrames(2);
  EXPECT_EQ(content->AnchoredPosition(), glm::vec2(0, 0));
}

}  // namespace
}  // namespace uitest
