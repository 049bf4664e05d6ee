// The destruction meter on the main view: the current planet's removed share and its best, in
// tenths of a percent, following the battle as it changes.
#include <cmath>
#include <string>

#include "engine/core/Screen.h"
#include "screens/ScreenFixture.h"
#include "screens/UIMainView.h"

namespace screentest {
namespace {

class DestructionMeterViewTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    StartGame();
    view = UIManager::getInstance().GetView<UIMainView>();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->lblDestruction.Get(), nullptr);
    TakeEvents();
  }
  UIMainView* view = nullptr;
};

TEST_F(DestructionMeterViewTest, ShowsTheShareAndTheBestInTenthsOfAPercent) {
  struct Case {
    float destroyed, best;
    const char* shown;
  };
  const Case cases[] = {
      {0.0f, 0.0f, "破坏度 0.0%  最高 0.0%"},
      {0.123f, 0.2f, "破坏度 12.3%  最高 20.0%"},
      {0.00049f, 0.00051f, "破坏度 0.0%  最高 0.1%"},
      {0.5f, 0.25f, "破坏度 50.0%  最高 50.0%"},  // the best is never below what is shown
      {1.0f, 1.0f, "破坏度 100.0%  最高 100.0%"},
      {-0.2f, 7.0f, "破坏度 0.0%  最高 100.0%"},
      {0.0f, 0.42f, "破坏度 0.0%  最高 42.0%"},  // after a reset
      {NAN, NAN, "破坏度 0.0%  最高 0.0%"},
  };
  for (const Case& c : cases) {
    battle.destroyed = c.destroyed;
    battle.best = c.best;
    Step();
    EXPECT_EQ(view->lblDestruction->text, c.shown);
  }
  EXPECT_TRUE(TakeEvents().empty()) << "the meter sends no analytics event";
}

TEST_F(DestructionMeterViewTest, SitsOverThePlanetBelowTheTopButtons) {
  const engine::Rect meter = static_cast<engine::RectTransform*>(view->lblDestruction->transform)->GetScreenRect();
  const engine::Rect reset = static_cast<engine::RectTransform*>(view->btnReset->transform)->GetScreenRect();
  EXPECT_NEAR(meter.Center().x, engine::Screen::Width() / 2.0f, 1.0f);
  EXPECT_LT(meter.Max().y, reset.y + 1.0f) << "below the top row";
}

}  // namespace
}  // namespace screentest
