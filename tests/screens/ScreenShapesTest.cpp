// The shipped scene's screens at every window shape from a portrait phone to 21:9: no two active
// buttons overlap where they can be seen, every button lies on the screen or can be scrolled into
// view, and a change of the window's size lays everything out again within the frame.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/resources/SceneManager.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "game/GameComponents.h"
#include "screens/ScreenFixture.h"
#include "screens/UIHeavenlyBodyView.h"
#include "screens/UILevelUpView.h"
#include "screens/UIMainView.h"
#include "screens/UIResetView.h"

namespace screentest {
namespace {

using engine::Rect;

Rect ScreenRectOf(const engine::Component* widget) {
  return static_cast<engine::RectTransform*>(widget->transform)->GetScreenRect();
}

Rect Intersection(const Rect& a, const Rect& b) {
  const glm::vec2 lo = glm::max(a.Min(), b.Min());
  const glm::vec2 hi = glm::max(lo, glm::min(a.Max(), b.Max()));
  return Rect::FromMinMax(lo, hi);
}

// More than a pixel's sliver in common.
bool Overlap(const Rect& a, const Rect& b) {
  const Rect common = Intersection(a, b);
  return common.width > 1.0f && common.height > 1.0f;
}

bool Inside(const Rect& inner, const Rect& outer) {
  constexpr float kSlack = 0.5f;
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.Max().x <= outer.Max().x + kSlack && inner.Max().y <= outer.Max().y + kSlack;
}

std::string Describe(const engine::Component* widget, const Rect& r) {
  std::string path = widget->gameObject->name;
  for (const engine::Transform* t = widget->transform->Parent(); t; t = t->Parent()) {
    path.insert(0, t->gameObject->name + "/");
  }
  return path + " at (" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) +
         ") " + std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height));
}

class ScreenShapesTest : public ScreenTest, public testing::WithParamInterface<glm::ivec2> {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    engine::Screen::SetSize(GetParam().x, GetParam().y);
    RegisterGameComponents(engine::ComponentRegistry::Instance());
    ASSERT_TRUE(engine::SceneManager::LoadScene("Scene/Main"));
    Step();
    ASSERT_NE(Progress(), nullptr);
    battle.current = Progress()->GetHeavenlyBodyData(1);
    // The planet's first load lifts the start-up cover; the screens are what is looked at here.
    ASSERT_NE(GameManager::Instance->LoadingView(), nullptr);
    GameManager::Instance->LoadingView()->gameObject->SetActive(false);
    view = UIManager::getInstance().GetView<UIMainView>();
    ASSERT_NE(view, nullptr);
    Run(2.0f);  // the first group's weapons have slid in
  }

  static Rect ScreenBounds() {
    return {0.0f, 0.0f, static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
  }

  // Every button that is on and can be pressed, under the view root and the popup root.
  static std::vector<engine::Button*> ActiveButtons() {
    std::vector<engine::Button*> buttons;
    for (engine::RectTransform* root : {UIManager::getInstance().UIRoot(), UIManager::getInstance().PopupRoot()}) {
      root->gameObject->GetComponentsInChildren(buttons);
    }
    std::erase_if(buttons, [](const engine::Button* b) { return !b->IsActiveAndEnabled(); });
    return buttons;
  }

  // The part of the widget that its masks let through.
  static Rect VisibleRect(const engine::Component* widget) {
    Rect visible = ScreenRectOf(widget);
    for (const engine::Transform* t = widget->transform->Parent(); t; t = t->Parent()) {
      if (t->gameObject->GetComponent<engine::RectMask2D>()) visible = Intersection(visible, ScreenRectOf(t));
    }
    return visible;
  }

  // Whether dragging the button's scroll view can bring the whole button into its viewport.
  static bool ScrollsIntoView(engine::Button* button) {
    auto* scroll = button->gameObject->GetComponentInParent<engine::ScrollRect>();
    if (!scroll || !scroll->viewport || !Inside(ScreenRectOf(scroll->viewport.Get()), ScreenBounds())) return false;
    const glm::vec2 start = scroll->content->AnchoredPosition();
    bool seen = false;
    for (int step = 0; step <= 40 && !seen; ++step) {
      const float t = static_cast<float>(step) / 40.0f;
      scroll->SetNormalizedPosition({scroll->horizontal ? t : 0.0f, scroll->vertical ? t : 0.0f});
      seen = Inside(ScreenRectOf(button), ScreenRectOf(scroll->viewport.Get()));
    }
    scroll->content->SetAnchoredPosition(start);
    return seen;
  }

  // Nothing overlaps and everything can be reached: the checks every screen must pass.
  static void ExpectUsable(const std::string& screen) {
    SCOPED_TRACE(screen);
    const std::vector<engine::Button*> buttons = ActiveButtons();
    ASSERT_GT(buttons.size(), 6u);
    for (size_t i = 0; i < buttons.size(); ++i) {
      const Rect a = VisibleRect(buttons[i]);
      if (!Inside(ScreenRectOf(buttons[i]), ScreenBounds())) {
        EXPECT_TRUE(ScrollsIntoView(buttons[i])) << "out of reach: " << Describe(buttons[i], ScreenRectOf(buttons[i]));
      }
      for (size_t j = i + 1; j < buttons.size(); ++j) {
        const Rect b = VisibleRect(buttons[j]);
        EXPECT_FALSE(Overlap(a, b)) << Describe(buttons[i], a) << " overlaps " << Describe(buttons[j], b);
      }
    }
  }

  // Opens a screen with its button on the main view and lets its opening finish.
  void OpenWith(const engine::Ref<engine::Button>& button) {
    Press(button.Get());
    Run(0.6f);
  }

  UIMainView* view = nullptr;
};

TEST_P(ScreenShapesTest, EveryScreenKeepsItsButtonsApartAndWithinReach) {
  // The main view with each weapon group in turn, the longest row included.
  for (int k = 0; k < view->WeaponGroups()->DataTotal(); ++k) {
    Press(view->WeaponGroups()->GetItem(k)->btnClick.Get());
    Run(2.5f);
    ExpectUsable("main view, group " + std::to_string(k));
  }

  OpenWith(view->btnHeavenlyBody);
  ASSERT_TRUE(UIManager::getInstance().IsOpenView<UIHeavenlyBodyView>());
  ExpectUsable("planet selection");
  Press(UIManager::getInstance().GetView<UIHeavenlyBodyView>()->btnClose.Get());
  Run(0.6f);

  OpenWith(view->btnLevelUp);
  ASSERT_TRUE(UIManager::getInstance().IsOpenView<UILevelUpView>());
  ASSERT_GT(UIManager::getInstance().GetView<UILevelUpView>()->List()->DataTotal(), 4);
  ExpectUsable("level-up");
  Press(UIManager::getInstance().GetView<UILevelUpView>()->btnClose.Get());
  Run(0.6f);

  OpenWith(view->btnReset);
  ASSERT_TRUE(UIManager::getInstance().IsOpenView<UIResetView>());
  ExpectUsable("reset confirmation");
}

// A finger dragging the weapon bar sideways from a weapon button scrolls the row to its last
// weapon and selects nothing.
TEST_P(ScreenShapesTest, DraggingTheWeaponBarBringsItsLastWeaponIntoView) {
  const int shown = view->Weapons()->DataTotal();
  ASSERT_GT(shown, 5);
  UIItemWeapon* last = view->Weapons()->GetItem(shown - 1);
  const Rect bar = ScreenRectOf(view->GetChildElement<engine::RectTransform>("Viewport"));
  if (!Inside(ScreenRectOf(last->btnSelect.Get()), bar)) {
    const glm::vec2 start = ScreenRectOf(view->Weapons()->GetItem(1)->btnSelect.Get()).Center();
    Finger(start, engine::TouchPhase::Began);
    for (int step = 1; step <= 10; ++step) {
      Finger(start - glm::vec2(bar.width * 0.1f * static_cast<float>(step), 0.0f), engine::TouchPhase::Moved);
    }
    Finger(start - glm::vec2(bar.width, 0.0f), engine::TouchPhase::Ended);
    Run(1.0f);
  }
  EXPECT_TRUE(Inside(ScreenRectOf(last->btnSelect.Get()), bar)) << Describe(last, ScreenRectOf(last->btnSelect.Get()));
  EXPECT_TRUE(Inside(bar, ScreenBounds()));
  EXPECT_TRUE(battle.selections.empty());
}

TEST_P(ScreenShapesTest, TheCanvasKeepsItsShorterSideAt1080Units) {
  const Rect root = UIManager::getInstance().UIRoot()->GetRect();
  EXPECT_NEAR(std::min(root.width, root.height), 1080.0f, 0.5f);
  EXPECT_NEAR(root.width / root.height, static_cast<float>(GetParam().x) / static_cast<float>(GetParam().y), 1e-3f);
}

// A change of the window's size (fullscreen, a turned phone, a drag) is laid out in the frame that
// sees it, with the level-up panel open over the main view.
TEST_P(ScreenShapesTest, ASizeChangeIsLaidOutInTheSameFrame) {
  OpenWith(view->btnLevelUp);
  const glm::ivec2 shapes[] = {{405, 720}, {2520, 1080}, {1024, 768}, {1920, 1080}, GetParam()};
  for (const glm::ivec2 shape : shapes) {
    SCOPED_TRACE(std::to_string(shape.x) + "x" + std::to_string(shape.y));
    engine::Screen::SetSize(shape.x, shape.y);
    Step(0.0f);
    const Rect root = UIManager::getInstance().UIRoot()->GetScreenRect();
    EXPECT_NEAR(root.width, static_cast<float>(shape.x), 0.5f);
    EXPECT_NEAR(root.height, static_cast<float>(shape.y), 0.5f);
    ExpectUsable("level-up over the main view");
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapesTest,
                         testing::Values(glm::ivec2(1024, 768), glm::ivec2(1920, 1080), glm::ivec2(2520, 1080),
                                         glm::ivec2(405, 720)),
                         [](const testing::TestParamInfo<glm::ivec2>& size) {
                           return std::to_string(size.param.x) + "x" + std::to_string(size.param.y);
                         });

}  // namespace
}  // namespace screentest
