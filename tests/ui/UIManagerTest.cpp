/*
 * Checks opening and closing of views through the manager: at once, after a tween, through an
 * animator, and with views that exclude each other. Set-up registers a class per view name and
 * writes a matching template to disk, which the manager loads when the view is first opened. A
 * close may take several frames, and during that time the view still counts as open. Tests
 * therefore sample just before and just after the moment a step should end, using the durations
 * given in the templates.
 */
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "ui/UIItemAttribute.h"
#include "ui/UIView.h"
#include "ui/UiFrameworkFixture.h"

namespace uitest {
namespace {

// The number has no use but to make a separate class per view, since the typed calls find a view
// by its class. Passing the class to its own base is what gives the base that type.
template <int N>
class TestView : public UIView<TestView<N>> {
 public:
  engine::Ref<engine::Button> btnGo;
  // A view whose mask was never created counts as not masked.
  bool MaskShown() const { return this->picViewMask && this->picViewMask->gameObject->ActiveSelf(); }
  int opens = 0;

 protected:
  // Counts real openings, so a request that changes nothing leaves the number as it is.
  void OnOpen() override {
    UIView<TestView<N>>::OnOpen();
    ++opens;
  }
};
using PlainView = TestView<0>;
using TweenView = TestView<1>;
using AnimView = TestView<2>;
using MutexA = TestView<3>;
using MutexB = TestView<4>;
using MutexC = TestView<5>;
using OtherView = TestView<6>;

// The name ties three things together: the registered class, the component in the template and the
// template's own name. Typed opening works when all three agree.
template <int N>
void RegisterView(const std::string& name) {
  engine::ComponentRegistry::Instance()
      .Register<TestView<N>, UIViewBase>(name)
      .Field("btnGo", &TestView<N>::btnGo)
      .Attribute(UIItemAttribute::Key, "btnGo");
}

class UIManagerTest : public UiFrameworkTest {
 protected:
  void SetUp() override {
    UiFrameworkTest::SetUp();
    RegisterView<0>("PlainView");
    RegisterView<1>("TweenView");
    RegisterView<2>("AnimView");
    RegisterView<3>("MutexA");
    RegisterView<4>("MutexB");
    RegisterView<5>("MutexC");
    RegisterView<6>("OtherView");
    WriteView("PlainView", {Component("PlainView")});
    // Opening takes 0.25 s of delay plus 0.5 s of tween. Closing takes the same 0.75 s and then
    // the 0.3 s close delay, 1.05 s in all.
    WriteView("TweenView", {Component("TweenView", {{"_DelayCloseTime", 0.3}})},
              {ButtonNode("btnGo"), OpenTween(0.5f, 0.25f)});
    Json anim = AnimatorComponents();
    anim.push_back(Component("AnimView"));
    WriteView("AnimView", anim);
    // The 0.5 s delay keeps a mutex view closing for several frames, which leaves time for other
    // requests to arrive meanwhile.
    for (const char* name : {"MutexA", "MutexB", "MutexC"}) {
      WriteView(name, {Component(name, {{"_IsMutex", true}, {"_DelayCloseTime", 0.5}})});
    }
  }
  static UIManager& Ui() { return UIManager::getInstance(); }
  // Steps `seconds` in frames of 0.05 s.
  void Run(float seconds) { StepFrames(static_cast<int>(seconds / 0.05f + 0.5f), 0.05f); }
  static std::vector<UIViewBase*> Open() { return Ui().OpenViews(); }
};

TEST_F(UIManagerTest, AViewWithoutAnimationClosesWithinTheCall) {
  EXPECT_FALSE(Ui().IsViewExit("PlainView"));
  PlainView* view = Ui().DoOpen<PlainView>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->ViewName(), "PlainView");
  EXPECT_EQ(view->transform->Parent(), uiRoot);
  EXPECT_TRUE(view->IsOpen());
  EXPECT_TRUE(Ui().IsOpenView<PlainView>());
  EXPECT_FALSE(view->MaskShown());
  EXPECT_EQ(Ui().DoOpen<PlainView>(), view);  // open already: nothing happens
  EXPECT_EQ(view->opens, 1);

  int closed = 0;
  // With neither animation nor delay the callback has run by the time this call returns.
  Ui().DoClose<PlainView>([&] { ++closed; });
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(view->IsOpen());
  EXPECT_FALSE(view->gameObject->ActiveSelf());
  EXPECT_TRUE(Open().empty());
  Ui().DoClose<PlainView>([&] { ++closed; });  // not open: the callback never runs
  EXPECT_EQ(closed, 1);

  view->DoShow(true, [&] { ++closed; });  // an open ignores the callback
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(Ui().DoOpen<PlainView>(), view);  // loaded once, reused
}

TEST_F(UIManagerTest, CloseFailuresAndMissingTemplatesAreLoggedNotPassedOn) {
  engine::LogCapture log;
  EXPECT_EQ(Ui().DoOpen("NoSuchView"), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Prefab/UI/View/NoSuchView"), 1);
  EXPECT_EQ(Ui().GetView("NoSuchView"), nullptr);
  EXPECT_TRUE(Open().empty());

  Ui().DoOpen<PlainView>();
  // The exception ends up in the log, and the view must still leave the list of open views.
  Ui().DoClose<PlainView>([] { throw std::runtime_error("boom"); });
  EXPECT_EQ(log.Count(engine::LogLevel::Exception, "boom"), 1);
  EXPECT_TRUE(Open().empty());
}

TEST_F(UIManagerTest, TypedOpenOfAViewOfAnotherClassReturnsNoneButOpensIt) {
  WriteView("PlainView", {Component("OtherView")});
  // Without clearing the cache, an already loaded template could be used in place of the rewritten
  // one.
  engine::Resources::ClearCache();
  // The loaded component is no PlainView, so the typed call has nothing to return, while lookups
  // by name still find the view.
  EXPECT_EQ(Ui().DoOpen<PlainView>(), nullptr);
  EXPECT_TRUE(Ui().IsViewExit("PlainView"));
  EXPECT_TRUE(Ui().GetView("PlainView")->IsOpen());
}

TEST_F(UIManagerTest, TweenCloseWaitsTheTweenThenTheDelayAndTheMaskCoversBothAnimations) {
  TweenView* view = Ui().DoOpen<TweenView>();
  ASSERT_NE(view, nullptr);
  int clicks = 0;
  view->btnGo->onClick.AddListener([&] { ++clicks; });

  EXPECT_TRUE(view->MaskShown());
  Tap(ScreenCentre());  // lands on the mask, not on the button
  EXPECT_EQ(clicks, 0);
  Run(0.8f);  // delay 0.25 + duration 0.5
  EXPECT_FALSE(view->MaskShown());
  Tap(ScreenCentre());
  EXPECT_EQ(clicks, 1);

  int closed = 0;
  Ui().DoClose<TweenView>([&] { ++closed; });
  EXPECT_TRUE(view->MaskShown());
  Tap(ScreenCentre());
  EXPECT_EQ(clicks, 1);
  // The samples lie on both sides of 1.05 s: one at 0.9 s and one at 1.2 s.
  Run(0.9f);  // tween 0.75 s done, delay 0.3 s still running
  EXPECT_EQ(closed, 0);
  EXPECT_TRUE(view->IsOpen());
  EXPECT_TRUE(Ui().IsViewExit("TweenView"));
  Run(0.3f);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(view->IsOpen());
  EXPECT_FALSE(view->gameObject->ActiveSelf());
  EXPECT_TRUE(Open().empty());
}

TEST_F(UIManagerTest, TimedCloseStepsStandStillWhileTheGameIsPausedUnlessTheViewIgnoresTheTimeScale) {
  // Set-up writes no template for this view, so the test supplies its own.
  WriteView("OtherView", {Component("OtherView", {{"_DelayCloseTime", 0.3}, {"_IgnoreTimeScale", true}})},
            {OpenTween(0.5f, 0.0f)});
  Ui().DoOpen<MutexA>();
  Ui().DoOpen<OtherView>();
  int closed = 0, unscaledClosed = 0;
  Ui().DoClose<MutexA>([&] { ++closed; });
  // The close of MutexA has already begun, so this pauses a delay that is running, not one yet to
  // start.
  engine::Time::SetTimeScale(0.0f);
  Ui().DoClose<OtherView>([&] { ++unscaledClosed; });
  // The unscaled close needs 0.8 s and is sampled at 0.7 s and 0.9 s.
  Run(0.7f);
  EXPECT_EQ(unscaledClosed, 0);  // the tween's 0.5 s, then the delay's 0.3 s
  Run(0.2f);
  EXPECT_EQ(unscaledClosed, 1);
  // Two seconds have now passed since the pause began, four times the 0.5 s delay, and the scaled
  // close has not moved.
  Run(1.1f);
  EXPECT_EQ(closed, 0);
  engine::Time::SetTimeScale(1.0f);
  Run(0.6f);
  EXPECT_EQ(closed, 1);
}

TEST_F(UIManagerTest, AnimatorDrivesTheOpenAndTheCloseThroughTheStateEvents) {
  AnimView* view = Ui().DoOpen<AnimView>();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->MaskShown());
  Run(0.3f);
  EXPECT_TRUE(view->MaskShown());
  Run(0.4f);  // "Open" (0.5 s) has been left
  EXPECT_FALSE(view->MaskShown());

  int closed = 0;
  Ui().DoClose<AnimView>([&] { ++closed; });
  EXPECT_TRUE(view->MaskShown());
  // Samples at 0.2 s and 0.6 s lie on both sides of the 0.4 s "Close" state.
  Run(0.2f);
  EXPECT_EQ(closed, 0);
  Run(0.4f);  // "Close" (0.4 s) has been left
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(view->IsOpen());

  // Reopened: the same view and a fresh animator run; a close during "Open" ends its open first.
  EXPECT_EQ(Ui().DoOpen<AnimView>(), view);
  Run(0.2f);
  Ui().DoClose<AnimView>([&] { ++closed; });
  Run(0.1f);
  EXPECT_FALSE(view->MaskShown());  // leaving "Open" hid it, although the close has begun
  EXPECT_TRUE(view->IsOpen());
  Run(0.5f);
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(view->opens, 2);
}

TEST_F(UIManagerTest, MutexViewsAreNeverOpenTogetherAndTheLatestRequestWins) {
  MutexA* a = Ui().DoOpen<MutexA>();
  PlainView* plain = Ui().DoOpen<PlainView>();  // not mutex: stays open throughout
  // MutexA has to close first, so this request is kept waiting and the view stays hidden.
  MutexB* b = Ui().DoOpen<MutexB>();
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->gameObject->ActiveSelf());  // loaded, not shown
  EXPECT_EQ(Open(), (std::vector<UIViewBase*>{a, plain}));
  EXPECT_EQ(Ui().DoOpen<MutexA>(), a);  // closing: reopening changes nothing

  MutexC* c = Ui().DoOpen<MutexC>();  // replaces the pending "open B"
  // Twenty frames make 1 s, enough for the 0.5 s close and the open that follows. A count of 0
  // would mean a gap between the two views, a count of 2 an overlap.
  for (int frame = 0; frame < 20; ++frame) {
    Step(0.05f);
    const std::vector<UIViewBase*> open = Open();
    const int mutexOpen = static_cast<int>(std::count(open.begin(), open.end(), a)) +
                          static_cast<int>(std::count(open.begin(), open.end(), b)) +
                          static_cast<int>(std::count(open.begin(), open.end(), c));
    EXPECT_EQ(mutexOpen, 1) << "frame " << frame;
  }
  // The order is that of opening, so the plain view now comes before the late MutexC.
  EXPECT_EQ(Open(), (std::vector<UIViewBase*>{plain, c}));
  EXPECT_FALSE(a->IsOpen());
  EXPECT_FALSE(b->IsOpen());
  // The pending open was replaced before it could run, so the view was loaded but its open code
  // never ran.
  EXPECT_EQ(b->opens, 0);
  EXPECT_TRUE(c->IsOpen());
  EXPECT_EQ(c->transform->Parent()->Children().back(), c->transform);  // drawn above the others
}

TEST_F(UIManagerTest, ASecondCloseRequestReplacesThePendingCallback) {
  Ui().DoOpen<MutexA>();
  std::vector<std::string> ran;
  Ui().DoClose<MutexA>([&] { ran.push_back("first"); });
  // Arrives while the first close is still waiting, so there is one close with one callback, the
  // later one.
  Ui().DoClose<MutexA>([&] { ran.push_back("second"); });
  Run(1.0f);
  EXPECT_EQ(ran, (std::vector<std::string>{"second"}));
}

}  // namespace
}  // namespace uitest
