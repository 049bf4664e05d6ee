// A tip stays above what was on screen when it appeared, but a view or popup box opened after it
// is drawn over it: the pause tip, which does not move while the game is paused, must not cover
// the reset question, the planet picker, the loading cover or a box.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/CanvasTraversal.h"
#include "screens/ScreenFixture.h"
#include "screens/UIHeavenlyBodyView.h"
#include "screens/UILoadingView.h"
#include "screens/UIMainView.h"
#include "screens/UIResetView.h"
#include "ui/PopupBoxYesOrNoUI.h"
#include "util/PoolManager.h"

namespace screentest {
namespace {

class TipLayeringTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    StartGame();
    mainView = UIManager::getInstance().GetView<UIMainView>();
    ASSERT_NE(mainView, nullptr);
    canvas = uiRoot->gameObject->GetComponentInParent<engine::Canvas>();
  }

  // Every tip on screen, wherever it is drawn.
  std::vector<PopupBoxTipUI*> Tips() const {
    std::vector<PopupBoxTipUI*> tips = canvas->gameObject->GetComponentsInChildren<PopupBoxTipUI>();
    std::erase_if(tips, [](const PopupBoxTipUI* tip) { return !tip->gameObject->ActiveInHierarchy(); });
    return tips;
  }

  // The graphics of the canvas in the order they are drawn, later ones on top.
  std::vector<const engine::Graphic*> DrawOrder() const {
    std::vector<const engine::Graphic*> order;
    engine::ForEachGraphic(*canvas, [&](engine::Graphic& g, const engine::UiNodeState&) { order.push_back(&g); });
    return order;
  }

  // Whether every graphic under `above` is drawn after every graphic under `below`.
  bool DrawnOver(const engine::GameObject* above, const engine::GameObject* below) const {
    const std::vector<const engine::Graphic*> order = DrawOrder();
    auto under = [](const engine::Graphic* g, const engine::GameObject* root) {
      for (const engine::Transform* t = g->transform; t; t = t->Parent()) {
        if (t->gameObject == root) return true;
      }
      return false;
    };
    int lastBelow = -1, firstAbove = -1, aboveCount = 0;
    for (int i = 0; i < static_cast<int>(order.size()); ++i) {
      if (under(order[static_cast<size_t>(i)], below)) lastBelow = i;
      if (under(order[static_cast<size_t>(i)], above)) {
        if (firstAbove < 0) firstAbove = i;
        ++aboveCount;
      }
    }
    return lastBelow >= 0 && aboveCount > 0 && firstAbove > lastBelow;
  }

  UIMainView* mainView = nullptr;
  engine::Canvas* canvas = nullptr;
};

using PressFn = std::function<void(const engine::Component*)>;

struct LaterView {
  const char* name;
  // Opens the view or box (pressing the main view's buttons where it has one) and returns its object.
  std::function<engine::GameObject*(const PressFn&, UIMainView&)> open;
};

TEST_F(TipLayeringTest, AViewOrBoxOpenedAfterThePauseTipIsDrawnOverIt) {
  const LaterView cases[] = {
      {"reset question",
       [](const PressFn& press, UIMainView& main) {
         press(main.btnReset.Get());
         return UIManager::getInstance().GetView<UIResetView>()->gameObject;
       }},
      {"planet picker",
       [](const PressFn& press, UIMainView& main) {
         press(main.btnHeavenlyBody.Get());
         return UIManager::getInstance().GetView<UIHeavenlyBodyView>()->gameObject;
       }},
      {"loading cover",
       [](const PressFn&, UIMainView&) {
         UILoadingView* loading = UIManager::getInstance().DoOpen<UILoadingView>();
         loading->Show({}, {});
         return loading->gameObject;
       }},
      {"popup box",
       [](const PressFn&, UIMainView&) {
         PopupBoxManager::Show(PopupBoxData(PopupBoxType::YesOrNo));
         return UIManager::getInstance().GetView<PopupBoxYesOrNoUI>()->gameObject;
       }},
      // Its view was made before this tip, so it must come forward as it opens.
      {"popup box again",
       [](const PressFn&, UIMainView&) {
         PopupBoxManager::Show(PopupBoxData(PopupBoxType::YesOrNo));
         return UIManager::getInstance().GetView<PopupBoxYesOrNoUI>()->gameObject;
       }},
  };
  for (const LaterView& later : cases) {
    SCOPED_TRACE(later.name);
    Press(mainView->btnPause.Get());
    ASSERT_EQ(engine::Time::TimeScale(), 0.0f);
    const std::vector<PopupBoxTipUI*> tips = Tips();
    ASSERT_EQ(tips.size(), 1u);
    PopupBoxTipUI* pauseTip = tips[0];
    EXPECT_TRUE(DrawnOver(pauseTip->gameObject, mainView->gameObject));

    engine::GameObject* opened = later.open([this](const engine::Component* widget) { Press(widget); }, *mainView);
    ASSERT_NE(opened, nullptr);
    Run(1.0f);
    // Still up and still where it appeared, as a tip is while the game is paused, but beneath.
    ASSERT_EQ(Tips(), tips);
    EXPECT_EQ(pauseTip->transform->LocalPosition(), glm::vec3(0.0f));
    EXPECT_TRUE(DrawnOver(opened, pauseTip->gameObject));
    EXPECT_TRUE(DrawnOver(pauseTip->gameObject, mainView->gameObject));

    // A tip that comes after the view is drawn over it, as before.
    PopupBoxManager::ShowTip("later");
    const std::vector<PopupBoxTipUI*> now = Tips();
    ASSERT_EQ(now.size(), 2u);
    PopupBoxTipUI* laterTip = now[0] == pauseTip ? now[1] : now[0];
    EXPECT_TRUE(DrawnOver(laterTip->gameObject, opened));

    // The view goes; back at normal speed every tip finishes and returns to the pool, wherever
    // it was drawn.
    UIManager::getInstance().DoClose<UIResetView>();
    UIManager::getInstance().DoClose<UIHeavenlyBodyView>();
    UIManager::getInstance().DoClose<UILoadingView>();
    PopupBoxManager::Close(PopupBoxType::YesOrNo);
    Run(3.0f);
    EXPECT_FALSE(opened->ActiveSelf());
    Press(mainView->btnPause.Get());
    ASSERT_EQ(engine::Time::TimeScale(), 1.0f);
    Run(6.0f);
    EXPECT_TRUE(Tips().empty());
    EXPECT_EQ(PoolManager::Instance().FreeCount("PopupBoxTipUI"), 3);
  }
}

}  // namespace
}  // namespace screentest
