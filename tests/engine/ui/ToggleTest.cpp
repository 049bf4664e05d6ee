/*
 * Taps toggles through the real input path and checks which ones end up on and which change events
 * they send. MakeToggle builds a button with a check graphic on the canvas from SetUp, and its
 * listener appends the name with "+" or "-" to a shared list. The tests compare that whole list,
 * so the order of events counts as well as the final state.
 */
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiFixture.h"

namespace engine {
namespace {

class ToggleTest : public UiTest {
 protected:
  Toggle* MakeToggle(const std::string& name, glm::vec2 position, ToggleGroup* group) {
    RectTransform* rt = MakeRect(name, canvas->transform, position, {100, 100});
    rt->gameObject->AddComponent<Image>();
    Toggle* toggle = rt->gameObject->AddComponent<Toggle>();
    toggle->graphic = MakeRect("check", rt, {0, 0}, {50, 50})->gameObject->AddComponent<Image>();
    toggle->SetIsOn(false);
    toggle->SetGroup(group);
    // Added last, so that switching off and joining the group during setup leave no entries in the
    // list.
    toggle->onValueChanged.AddListener([this, name](bool on) { changes.push_back(name + (on ? "+" : "-")); });
    return toggle;
  }
  void Click(Toggle* t) { Tap(static_cast<RectTransform*>(t->transform)->GetScreenRect().Center()); }

  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas();
  }
  Canvas* canvas = nullptr;
  std::vector<std::string> changes;
};

TEST_F(ToggleTest, ClicksFlipAndAGroupKeepsExactlyOneOn) {
  ToggleGroup* group = canvas->gameObject->AddComponent<ToggleGroup>();
  Toggle* a = MakeToggle("a", {-200, 0}, group);
  Toggle* b = MakeToggle("b", {200, 0}, group);
  Click(a);
  Click(b);
  Click(b);  // the one on cannot be clicked off
  // The group switches a off before b reports itself on, and the third click adds no entry.
  EXPECT_EQ(changes, (std::vector<std::string>{"a+", "a-", "b+"}));
  EXPECT_EQ(group->ActiveToggle(), b);
  EXPECT_EQ(a->graphic->Tint().a, 0.0f);
  EXPECT_EQ(b->graphic->Tint().a, 1.0f);

  group->allowSwitchOff = true;
  Click(b);
  EXPECT_FALSE(group->AnyTogglesOn());
  Toggle* loose = MakeToggle("loose", {0, 300}, nullptr);
  Click(loose);
  Click(loose);
  EXPECT_EQ(changes, (std::vector<std::string>{"a+", "a-", "b+", "b-", "loose+", "loose-"}));
}

}  // namespace
}  // namespace engine
