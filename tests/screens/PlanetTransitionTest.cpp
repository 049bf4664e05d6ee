// Reset and planet change: both run behind the loading view, also while the game is paused.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "screens/ScreenFixture.h"
#include "screens/UIHeavenlyBodyView.h"
#include "screens/UILoadingView.h"
#include "screens/UIMainView.h"
#include "screens/UIResetView.h"

namespace screentest {
namespace {

using Strings = std::vector<std::string>;

// Drives the reset and planet-change flows from the main view's buttons through the loading cover
// and back. Each flow has three stages: bars slide in, the fake battle receives the request under
// the full cover, and the cover lifts once the load completes or is refused. The test decides when
// the load ends, because FakeBattle keeps the callback until Complete(). Every test runs once at
// time scale 1 and once at 0 with the same waits, so the screens must animate on time that ignores
// the scale. TakeEvents() empties the record, so each comparison covers only clicks made since the
// previous one.
class PlanetTransitionTest : public ScreenTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    StartGame();
    mainView = UIManager::getInstance().DoOpen<UIMainView>();
    ASSERT_NE(mainView, nullptr);
    // The pause goes through the real button, so a test starts in the state a player would reach;
    // the assertion below stops the test if the scale did not follow.
    if (Paused()) Press(mainView->btnPause.Get());
    ASSERT_EQ(engine::Time::TimeScale(), Paused() ? 0.0f : 1.0f);
    // Drops start-up events and the pause click, which only the paused run has; otherwise the
    // exact event lists below would differ between the two runs.
    TakeEvents();
  }
  static bool Paused() { return GetParam(); }

  UILoadingView* Loading() const { return UIManager::getInstance().GetView<UILoadingView>(); }
  static bool IsOpen(const char* viewName) { return UIManager::getInstance().IsViewExit(viewName); }
  // A null view counts as not visible, so this can be asked about a view that GetView did not
  // find.
  static bool Visible(const UIViewBase* view) { return view && view->gameObject->ActiveSelf(); }
  // Bar 1 and bar 15 of the left row, as local x.
  glm::vec2 LeftBarsX() const {
    // front() and back() need a filled row, so a test checks the bar count before calling this.
    return {Loading()->LeftBars().front()->LocalPosition().x, Loading()->LeftBars().back()->LocalPosition().x};
  }

  UIMainView* mainView = nullptr;
};

TEST_P(PlanetTransitionTest, ResetRunsBehindTheCoverAndTheCoverLiftsOnceTheSurfaceIsReady) {
  Press(mainView->btnReset.Get());
  // Press taps the widget's centre on screen, so the panel gets ten frames of 0.05 s to settle
  // before its button is tapped.
  Run(0.5f);
  auto* reset = UIManager::getInstance().GetView<UIResetView>();
  Press(reset->btnYes.Get());
  EXPECT_EQ(TakeEvents(), (Strings{"Click_Main_Reset", "Click_Reset_Yes"}));
  ASSERT_NE(Loading(), nullptr);
  EXPECT_TRUE(Loading()->IsOpen());
  ASSERT_EQ(Loading()->LeftBars().size(), 15u);
  ASSERT_EQ(Loading()->RightBars().size(), 15u);
  const float halfWidth = uiRoot->GetRect().width / 2.0f;
  // Left bars wait at the left edge and right bars at the right edge; covering means crossing to
  // the opposite edge, so x flips sign.
  EXPECT_FLOAT_EQ(LeftBarsX().x, -halfWidth);
  EXPECT_FLOAT_EQ(Loading()->RightBars().front()->LocalPosition().x, halfWidth);

  Run(0.5f);
  EXPECT_FALSE(Visible(reset));  // the confirmation left while the bars came in
  EXPECT_FLOAT_EQ(LeftBarsX().x, halfWidth);  // bar 1 has arrived, bar 15 starts at 1.4 s
  EXPECT_FLOAT_EQ(LeftBarsX().y, -halfWidth);
  EXPECT_TRUE(battle.resets.empty());
  // 0.5 s and 1.35 s make 37 frames, or 1.85 s: the 1.8 s slide plus one frame.
  Run(1.35f);  // 1.8 s, plus the frame a task waits before its first step
  // The vector holds the isLog argument of each call, so this checks both that one reset was asked
  // for and that it was told to log.
  EXPECT_EQ(battle.resets, std::vector<bool>{true});  // the planet logs its own reset event
  EXPECT_FLOAT_EQ(LeftBarsX().y, halfWidth);
  Run(2.0f);  // the planet takes its time: the cover stays
  EXPECT_TRUE(Loading()->IsOpen());

  // Runs the stored callback and clears it, so a second Complete() without a new load fails.
  battle.Complete();
  EXPECT_TRUE(Loading()->IsOpen());  // the bars slide out first, bar 15 leading
  Run(0.45f);
  EXPECT_FLOAT_EQ(LeftBarsX().y, -halfWidth);
  EXPECT_FLOAT_EQ(LeftBarsX().x, halfWidth);
  Run(1.4f);
  EXPECT_FALSE(IsOpen("UILoadingView"));
  EXPECT_FALSE(Visible(Loading()));
  EXPECT_EQ(engine::Time::TimeScale(), Paused() ? 0.0f : 1.0f);
  EXPECT_EQ(battle.resets.size(), 1u);
  EXPECT_TRUE(TakeEvents().empty());
}

TEST_P(PlanetTransitionTest, DecliningTheResetOnlyCloses) {
  Press(mainView->btnReset.Get());
  Run(0.5f);
  Press(UIManager::getInstance().GetView<UIResetView>()->btnNo.Get());
  Run(0.5f);
  EXPECT_EQ(TakeEvents(), (Strings{"Click_Main_Reset", "Click_Reset_No"}));
  EXPECT_FALSE(IsOpen("UIResetView"));
  EXPECT_FALSE(IsOpen("UILoadingView"));
  EXPECT_TRUE(battle.resets.empty());
}

TEST_P(PlanetTransitionTest, AnotherPlanetIsSwitchedToBehindTheCoverAndStaysSelected) {
  Press(mainView->btnHeavenlyBody.Get());
  Run(0.5f);
  auto* selection = UIManager::getInstance().GetView<UIHeavenlyBodyView>();
  // Rows follow planet ids from 1, so row k is planet k + 1: row 2 is planet 3 and row 4 is planet
  // 5.
  ASSERT_EQ(selection->List()->DataTotal(), 7);
  EXPECT_EQ(selection->List()->SelectIndex(), 0);  // the current planet
  EXPECT_EQ(SpriteOf(selection->List()->GetItem(0)->picBg.Get()), "Texture/UI/Button_Biankuang_Xuanzhong");
  EXPECT_EQ(selection->List()->GetItem(2)->lblName->text, "火星");
  EXPECT_EQ(SpriteOf(selection->List()->GetItem(2)->picIcon.Get()), "Texture/UI/Icon_Planet_Mars");

  Press(selection->List()->GetItem(0)->btnSelect.Get());  // the current planet: only the click
  EXPECT_EQ(TakeEvents(), (Strings{"Click_Main_HeavenlyBody", "Click_HeavenlyBodyItem_Id_1"}));
  EXPECT_FALSE(IsOpen("UILoadingView"));

  Press(selection->List()->GetItem(2)->btnSelect.Get());
  EXPECT_EQ(TakeEvents(), Strings{"Click_HeavenlyBodyItem_Id_3"});
  EXPECT_TRUE(IsOpen("UILoadingView"));
  EXPECT_EQ(SpriteOf(selection->List()->GetItem(2)->picBg.Get()), "Texture/UI/Button_Biankuang_Xuanzhong");
  // 34 frames, or 1.7 s, is just short of the 1.85 s the cover needs; the 0.2 s below carries it
  // past that point.
  Run(1.7f);
  EXPECT_TRUE(battle.changes.empty());
  EXPECT_TRUE(Visible(selection));  // closed only under the full cover
  Run(0.2f);
  EXPECT_EQ(battle.changes, std::vector<int>{3});
  Run(0.5f);
  EXPECT_FALSE(IsOpen("UIHeavenlyBodyView"));
  EXPECT_FALSE(Visible(selection));
  battle.Complete();
  // 1.9 s leaves room for the 1.8 s slide-out and the extra frame.
  Run(1.9f);
  EXPECT_FALSE(IsOpen("UILoadingView"));

  // Reopened: the planet switched to is still the highlighted one; the first row switches back.
  Press(mainView->btnHeavenlyBody.Get());
  Run(0.5f);
  // The same pointer is read after closing and reopening, so the test relies on the closed view
  // being kept and reused. FakeBattle made planet 3 current when it accepted the change, hence
  // index 2.
  EXPECT_EQ(selection->List()->SelectIndex(), 2);
  EXPECT_TRUE(selection->List()->GetItem(2)->IsSelect());
  Press(selection->List()->GetItem(0)->btnSelect.Get());
  Run(1.9f);
  EXPECT_EQ(battle.changes, (std::vector<int>{3, 1}));
  battle.Complete();
  Run(1.9f);
  EXPECT_FALSE(IsOpen("UILoadingView"));
  EXPECT_EQ(engine::Time::TimeScale(), Paused() ? 0.0f : 1.0f);
}

TEST_P(PlanetTransitionTest, APlanetThatCannotLoadStillLiftsTheCover) {
  // The fake still records the id but returns false without keeping the callback, so nothing will
  // call back to lift the cover; the game has to do so itself.
  battle.canChange = false;
  Press(mainView->btnHeavenlyBody.Get());
  Run(0.5f);
  engine::LogCapture log;
  Press(UIManager::getInstance().GetView<UIHeavenlyBodyView>()->List()->GetItem(4)->btnSelect.Get());
  Run(1.9f);
  EXPECT_EQ(battle.changes, std::vector<int>{5});
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "planet 5"), 1);
  // No Complete() here: the refusal alone must start the slide-out, which gets the same 1.9 s as
  // after a successful load.
  Run(1.9f);
  EXPECT_FALSE(IsOpen("UILoadingView"));
  EXPECT_FALSE(IsOpen("UIHeavenlyBodyView"));
}

TEST_P(PlanetTransitionTest, ClosingTheSelectionChangesNothing) {
  Press(mainView->btnHeavenlyBody.Get());
  Run(0.5f);
  Press(UIManager::getInstance().GetView<UIHeavenlyBodyView>()->btnClose.Get());
  Run(0.5f);
  EXPECT_FALSE(IsOpen("UIHeavenlyBodyView"));
  EXPECT_FALSE(IsOpen("UILoadingView"));
  EXPECT_TRUE(battle.changes.empty());
  // Closing sends no event of its own; only the click that opened the panel is recorded.
  EXPECT_EQ(TakeEvents(), Strings{"Click_Main_HeavenlyBody"});
}

INSTANTIATE_TEST_SUITE_P(GameSpeed, PlanetTransitionTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& speed) { return speed.param ? "Paused" : "Running"; });

}  // namespace
}  // namespace screentest
