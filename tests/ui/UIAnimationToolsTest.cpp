/*
 * Checks that entering and leaving animator states reaches the callbacks handed over with an open
 * or close request. The fixture builds one view with an animator and the driver under test, and
 * its callbacks write lines into a journal. Tests step time, then take the journal and compare, so
 * the order of the lines is checked as well as their number.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/UIAnimationTools.h"
#include "ui/UiFrameworkFixture.h"

namespace uitest {
namespace {

class UIAnimationToolsTest : public UiFrameworkTest {
 protected:
  void SetUp() override {
    UiFrameworkTest::SetUp();
    view = engine::GameObject::Create("view");
    // Kept inactive until the controller is set and both components exist, so that they start up
    // complete.
    view->SetActive(false);
    animator = view->AddComponent<engine::Animator>();
    animator->controller = ParseController(kViewController);
    ASSERT_NE(animator->controller, nullptr);
    tools = view->AddComponent<UIAnimationTools>();
    view->SetActive(true);
  }
  UIAnimationTools::Callback Note(const std::string& line) {
    return [this, line] { journal.push_back(line); };
  }
  void PlayOpen() { tools->OnPlayOpenAnimatin(Note("open enter"), Note("open exit")); }
  void PlayClose() { tools->OnPlayCloseAnimatin(Note("close enter"), Note("close exit")); }
  // Empties the journal as it returns it, so a later check sees just the lines added since.
  std::vector<std::string> Take() { return std::exchange(journal, {}); }

  engine::GameObject* view = nullptr;
  engine::Animator* animator = nullptr;
  UIAnimationTools* tools = nullptr;
  std::vector<std::string> journal;
};

using Lines = std::vector<std::string>;

// A subscription left over from one of the reactivations would show up here as a repeated line.
TEST_F(UIAnimationToolsTest, EachEnterAndExitReachesTheDriverOnceAcrossReactivations) {
  for (int i = 0; i < 3; ++i) {
    view->SetActive(false);
    view->SetActive(true);
  }
  tools->SetEnabled(false);  // the same behaviours are handed out again
  tools->SetEnabled(true);
  PlayOpen();
  // After 0.3 s "Open" is still playing; after 0.6 s it has been left.
  StepFrames(3, 0.1f);
  EXPECT_EQ(Take(), (Lines{"open enter"}));
  StepFrames(3, 0.1f);
  EXPECT_EQ(Take(), (Lines{"open exit"}));
}

TEST_F(UIAnimationToolsTest, OtherStatesAndAnUnrequestedCloseRunNothing) {
  Step(0.1f);
  animator->SetTrigger("Close");  // no close request was ever made
  StepFrames(6, 0.1f);
  PlayOpen();
  StepFrames(7, 0.1f);
  // Drops everything noted so far, so the check below covers the "Shake" pass alone.
  Take();
  animator->SetTrigger("Shake");
  StepFrames(3, 0.1f);
  EXPECT_TRUE(Take().empty());
  EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(UIAnimationToolsTest, ACloseDuringOpenEndsTheOpenFirstAndKeepsCallbacksForLaterPasses) {
  PlayOpen();
  StepFrames(2, 0.1f);
  // Requested 0.2 s into "Open", so the open exit must be noted before the close enter.
  PlayClose();
  StepFrames(2, 0.1f);
  EXPECT_EQ(Take(), (Lines{"open enter", "open exit", "close enter"}));
  StepFrames(5, 0.1f);
  EXPECT_EQ(Take(), (Lines{"close exit"}));
  animator->Play("Open");  // without a new request the stored callbacks run again
  StepFrames(6, 0.1f);
  EXPECT_EQ(Take(), (Lines{"open enter", "open exit"}));
}

}  // namespace
}  // namespace uitest
