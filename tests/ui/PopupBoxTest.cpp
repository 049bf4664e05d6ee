/*
 * Drives pop-up tips and question boxes through simulated frames and checks what is on screen at
 * chosen moments. Tips appear together and return to a pool, while boxes wait in a queue and show
 * one after another. A button press runs the request's handler and starts a timed close, and the
 * next request is shown when that close completes. The expected times depend on the close delays
 * written into the templates during set-up, so the two must change together.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/PopupBoxManager.h"
#include "ui/PopupBoxTipUI.h"
#include "ui/UiFrameworkFixture.h"
#include "util/PoolManager.h"

namespace uitest {
namespace {

class PopupBoxTest : public UiFrameworkTest {
 protected:
  void SetUp() override {
    UiFrameworkTest::SetUp();
    // The tip test samples around this delay: at 2.4 s the tips are still active, at 2.6 s they
    // are gone.
    WriteView("PopupBoxTipUI", {Component("PopupBoxTipUI", {{"_DelayCloseTime", 2.5}})}, {Label("lblText")});
    Json yes = {ButtonNode("btnYes"), Label("lblTitle"), Label("lblInfo"), Label("lblBtnYesText"), Node("Content")};
    WriteView("PopupBoxYesUI", {Component("PopupBoxYesUI", {{"_DelayCloseTime", 0.5}})}, yes);
    // The two-button template is the one-button one plus two children, so these are added after
    // the first template is written.
    yes.push_back(Label("lblBtnNoText"));
    yes.push_back(ButtonNode("btnNo"));
    WriteView("PopupBoxYesOrNoUI", {Component("PopupBoxYesOrNoUI", {{"_DelayCloseTime", 0.5}})}, yes);
  }
  // The handlers hold the text by value and the fixture by pointer, so they may run long after
  // this call but not after the test has ended.
  PopupBoxData Request(const std::string& info, PopupBoxType type = PopupBoxType::Yes) {
    PopupBoxData data(type);
    data.info = info;
    data.btnYesEvent = [this, info] { events.push_back("yes " + info); };
    data.btnNoEvent = [this, info] { events.push_back("no " + info); };
    return data;
  }
  // Gives null as long as no box of this kind has been made.
  static PopupBoxYesUI* YesBox() { return UIManager::getInstance().GetView<PopupBoxYesUI>(); }
  static PopupBoxYesOrNoUI* TwoButtonBox() { return UIManager::getInstance().GetView<PopupBoxYesOrNoUI>(); }
  static std::string Shown(const PopupBoxYesUI* box) {
    return box && box->IsOpen() && box->gameObject->ActiveSelf() ? box->lblInfo->text : "<none>";
  }
  // Adding a half rounds to the nearest frame: 1.9 s is 38 frames even if the float division lands
  // just below 38.
  void Run(float seconds) { StepFrames(static_cast<int>(seconds / 0.05f + 0.5f), 0.05f); }

  std::vector<std::string> events;
};

TEST_F(PopupBoxTest, TipsShowAtOnceGlideToTheTipPointAndGoBackToThePool) {
  PopupBoxManager::ShowTip("已暂停...");
  PopupBoxManager::ShowTip("当前为正常速度...");
  std::vector<PopupBoxTipUI*> tips = popupRoot->gameObject->GetComponentsInChildren<PopupBoxTipUI>();
  ASSERT_EQ(tips.size(), 2u);
  EXPECT_NE(tips[0], tips[1]);
  EXPECT_EQ(tips[0]->GetChildElement<engine::Text>("lblText")->text, "已暂停...");
  EXPECT_EQ(tips[1]->GetChildElement<engine::Text>("lblText")->text, "当前为正常速度...");
  EXPECT_TRUE(UIManager::getInstance().OpenViews().empty());

  // The glide has not begun after 1.9 s; by 2.4 s it has ended at the tip point.
  Run(1.9f);
  EXPECT_EQ(tips[0]->transform->LocalPosition(), glm::vec3(0.0f));
  Run(0.5f);
  EXPECT_EQ(tips[1]->transform->LocalPosition(), tipPoint->LocalPosition());
  EXPECT_TRUE(tips[0]->gameObject->ActiveSelf());
  Run(0.2f);
  EXPECT_FALSE(tips[0]->gameObject->ActiveSelf());
  EXPECT_FALSE(tips[1]->gameObject->ActiveSelf());
  EXPECT_EQ(PoolManager::Instance().FreeCount("PopupBoxTipUI"), 2);

  // An unchanged object count after the next tip shows that a pooled one was taken and nothing was
  // created.
  const int objects = ObjectCount();
  PopupBoxManager::ShowTip("again");
  std::vector<PopupBoxTipUI*> shown = popupRoot->gameObject->GetComponentsInChildren<PopupBoxTipUI>();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0] == tips[0] || shown[0] == tips[1]);
  // A reused tip must start from the origin again, not from the tip point where its last glide
  // ended.
  EXPECT_EQ(shown[0]->transform->LocalPosition(), glm::vec3(0.0f));
  EXPECT_EQ(ObjectCount(), objects);
}

TEST_F(PopupBoxTest, RequestsShowOneAtATimeInOrderAlsoWhenMadeDuringAClose) {
  PopupBoxManager::Show(Request("A"));
  PopupBoxManager::Show(Request("B"));
  EXPECT_EQ(Shown(YesBox()), "A");
  // The box on screen is not counted as pending.
  EXPECT_EQ(PopupBoxManager::getInstance().PendingCount(), 1u);
  EXPECT_TRUE(UIManager::getInstance().OpenViews().empty());

  YesBox()->btnYes->onClick.Invoke();
  PopupBoxManager::Show(Request("C"));  // while "A" is still closing
  // The close takes 0.5 s: at 0.2 s "A" is still up, at 0.6 s "B" has followed.
  Run(0.2f);
  EXPECT_EQ(Shown(YesBox()), "A");
  Run(0.4f);
  EXPECT_EQ(Shown(YesBox()), "B");
  YesBox()->btnYes->onClick.Invoke();
  Run(0.6f);
  EXPECT_EQ(Shown(YesBox()), "C");
  YesBox()->btnYes->onClick.Invoke();
  Run(0.6f);
  EXPECT_EQ(Shown(YesBox()), "<none>");
  EXPECT_EQ(events, (std::vector<std::string>{"yes A", "yes B", "yes C"}));
  EXPECT_FALSE(PopupBoxManager::getInstance().IsPopupOpen());
}

TEST_F(PopupBoxTest, APressRepeatedDuringTheCloseDoesNotHideTheNextBox) {
  PopupBoxManager::Show(Request("A"));
  PopupBoxManager::Show(Request("B"));
  YesBox()->btnYes->onClick.Invoke();
  Run(0.1f);
  YesBox()->btnYes->onClick.Invoke();  // a second close with its own timed step
  // The first close ends 0.5 s after the first press, so "B" is up by now. The second press's step
  // is due about 0.1 s later, and the longer run below gives it time to do harm if it still acted.
  Run(0.5f);
  EXPECT_EQ(Shown(YesBox()), "B");
  Run(1.0f);
  EXPECT_EQ(Shown(YesBox()), "B");
  EXPECT_EQ(events, (std::vector<std::string>{"yes A"}));
}

TEST_F(PopupBoxTest, AButtonRunsItsEventOnceAndAReusedBoxTakesNewTextsAndHandlers) {
  // No handler is set on this request, and the press of the No button below still closes the box.
  PopupBoxManager::Show(PopupBoxData(PopupBoxType::YesOrNo));
  PopupBoxYesOrNoUI* box = TwoButtonBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->lblTitle->text, "提示");
  EXPECT_EQ(box->lblBtnYesText->text, "确定");
  EXPECT_EQ(box->lblBtnNoText->text, "取消");
  box->btnNo->onClick.Invoke();
  Run(0.6f);
  EXPECT_FALSE(box->IsOpen());

  const int objects = ObjectCount();
  PopupBoxData second = Request("second", PopupBoxType::YesOrNo);
  second.title = "重置";
  PopupBoxManager::Show(second);
  // The second request gets the same box, so texts and handlers of the first must not remain on
  // it.
  EXPECT_EQ(TwoButtonBox(), box);
  EXPECT_EQ(ObjectCount(), objects);
  EXPECT_EQ(box->lblTitle->text, "重置");
  box->btnYes->onClick.Invoke();
  box->btnYes->onClick.Invoke();  // before the close completed: only asks for it again
  Run(0.6f);
  EXPECT_EQ(events, (std::vector<std::string>{"yes second"}));
  EXPECT_EQ(Shown(box), "<none>");
  EXPECT_EQ(YesBox(), nullptr);  // the one-button kind was never needed
}

}  // namespace
}  // namespace uitest
