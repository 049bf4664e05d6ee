// The shipped view and item templates: every bound child is there with its widget, and the
// screens fit the screen from 4:3 to 20:9.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/resources/SceneManager.h"
#include "game/GameComponents.h"
#include "screens/ScreenFixture.h"
#include "screens/UIHeavenlyBodyView.h"
#include "screens/UILevelUpView.h"
#include "screens/UILoadingView.h"
#include "screens/UIMainView.h"
#include "screens/UIResetView.h"
#include "ui/PopupBoxYesOrNoUI.h"
#include "ui/UIItemAttribute.h"
#include "util/GameTool.h"

namespace screentest {
namespace {

// Checks the shipped templates and scene in two ways: what they contain and where it lands on the
// screen. The first fixture compares the fields marked with UIItemAttribute against the children
// each instance really has, then exercises a popup box and the real main scene. The second repeats
// layout checks at several screen sizes, using the screen rectangles of the widgets. Most tests
// call StartGame() first, since it creates the roots that views and popups are placed under; the
// scene test loads these from the scene instead. Waits let opening animations finish before
// positions are read or buttons tapped.
class ScreenTemplatesTest : public ScreenTest {
 protected:
  // Every marked field of the element's class finds a child of its name carrying its widget.
  static void ExpectBound(const UIBase& element) {
    const engine::ComponentType* type = engine::ComponentRegistry::Instance().TypeOf(element);
    ASSERT_NE(type, nullptr);
    // Counts the marked fields so that a class without any fails below, instead of passing with
    // nothing checked.
    int marked = 0;
    for (const auto& [name, field] : GameTool::GetAllFieldInfo(*type)) {
      const std::optional<UIItemAttribute> mark = UIItemAttribute::Of(*field);
      if (!mark) continue;
      ++marked;
      // A name that is absent and one mapped to null are both reported as missing. The failure
      // does not end the loop, so one run lists every broken binding of the class.
      const auto child = element.DicItem().find(mark->ItemName);
      if (child == element.DicItem().end() || !child->second) {
        ADD_FAILURE() << type->Name() << ": no child \"" << mark->ItemName << "\"";
      } else {
        // Reached only with a non-null child, as it is dereferenced here; the child must also
        // carry the component type the field expects.
        EXPECT_NE(field->FindOn(*child->second->gameObject), nullptr)
            << type->Name() << ": \"" << mark->ItemName << "\" lacks the widget of " << name;
      }
    }
    EXPECT_GT(marked, 0) << type->Name();
  }
};

TEST_F(ScreenTemplatesTest, EveryTemplateLoadsCleanAndCarriesItsBoundChildren) {
  // Starts capturing before the game does, so warnings from start-up and from every template load
  // count in the check at the end.
  engine::LogCapture log;
  StartGame();
  for (const char* path : {"Prefab/UI/View/UIMainView", "Prefab/UI/View/UIHeavenlyBodyView",
                           "Prefab/UI/View/UILevelUpView", "Prefab/UI/View/UIResetView",
                           "Prefab/UI/View/PopupBoxYesUI", "Prefab/UI/View/PopupBoxYesOrNoUI",
                           "Prefab/UI/Item/UIItemWeapon", "Prefab/UI/Item/UIItemWeaponType",
                           "Prefab/UI/Item/UIItemHeavenlyBody", "Prefab/UI/Item/UIItemLevelUp"}) {
    SCOPED_TRACE(path);
    // The instance needs uiRoot as its parent, which StartGame() has set.
    engine::GameObject* made = engine::Instantiate(engine::Resources::Load<engine::Template>(path), uiRoot);
    ASSERT_NE(made, nullptr);
    ExpectBound(*made->GetComponent<UIBase>());
  }
  // The loading view and the tip bind by path and by hand; loading them reports anything missing.
  auto* loading = UIManager::getInstance().DoOpen<UILoadingView>();
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->LeftBars().size(), 15u);
  // The planet transition tests time their waits by this 1.8 s, so changing it means changing them
  // too.
  EXPECT_FLOAT_EQ(loading->Time(), 1.8f);
  PopupBoxManager::ShowTip("提示");
  for (const engine::LogLine& line : log.Lines()) {
    // Levels are compared by order: anything at Warning or above fails and prints its text.
    EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;
  }
  EXPECT_NE(popupRoot->Find("TipPoint"), nullptr);
}

TEST_F(ScreenTemplatesTest, PopupBoxesShowTheirTextsAndRunTheirButtons) {
  StartGame();
  // The callbacks capture these counters by reference, so they must outlive the box's use of them.
  int yes = 0, no = 0;
  PopupBoxData data(PopupBoxType::YesOrNo);
  data.info = "确定吗？";
  data.btnYesEvent = [&] { ++yes; };
  data.btnNoEvent = [&] { ++no; };
  // The data is moved into the call and must not be read afterwards.
  PopupBoxManager::Show(std::move(data));
  Run(0.5f);
  auto* box = UIManager::getInstance().GetView<PopupBoxYesOrNoUI>();
  ASSERT_NE(box, nullptr);
  // Only the info text and the callbacks were set above, so the title and the No label checked
  // here are defaults.
  EXPECT_EQ(box->lblTitle->text, "提示");
  EXPECT_EQ(box->lblInfo->text, "确定吗？");
  EXPECT_EQ(box->lblBtnNoText->text, "取消");
  Press(box->btnNo.Get());
  // The callback has to run during the tap itself, not after the closing animation, which gets its
  // time on the next line.
  EXPECT_EQ(no, 1);
  Run(0.5f);
  // The box is still dereferenced after closing, so closing must deactivate the object rather than
  // destroy it.
  EXPECT_FALSE(box->gameObject->ActiveSelf());
  EXPECT_EQ(yes, 0);
}

TEST_F(ScreenTemplatesTest, TheShippedSceneOpensTheMainViewUnderItsViewRoot) {
  // ScreenTest::SetUp() registers only the framework and screen components; the game's own must be
  // known before the scene that uses them is loaded.
  RegisterGameComponents(engine::ComponentRegistry::Instance());
  engine::LogCapture log;
  ASSERT_TRUE(engine::SceneManager::LoadScene("Scene/Main"));
  // The game manager opens the main view on its first frame, so one step is needed before looking
  // for it.
  Step();
  // Expects no errors at all; the message shows the first captured line, and the empty check keeps
  // it from indexing an empty list.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);
  auto* view = UIManager::getInstance().GetView<UIMainView>();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsOpen());
  EXPECT_EQ(view->transform->Parent(), UIManager::getInstance().UIRoot());
  EXPECT_EQ(UIManager::getInstance().UIRoot()->gameObject->name, "UIRoot");
  EXPECT_EQ(view->WeaponGroups()->DataTotal(), 4);
  PopupBoxManager::ShowTip("已暂停...");
  EXPECT_NE(PopupBoxManager::getInstance().TipPoint(), nullptr);
}

// The canvas is 1080 units tall at every screen size and as wide as the screen's aspect.
class ScreenLayoutTest : public ScreenTest, public testing::WithParamInterface<glm::ivec2> {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The size is set before StartGame() builds the canvas, so the first layout is already made
    // for the tested shape.
    engine::Screen::SetSize(GetParam().x, GetParam().y);
    StartGame();
  }
  // The widget's rect lies on the screen.
  static void ExpectOnScreen(const engine::Component* widget) {
    const engine::Rect r = static_cast<engine::RectTransform*>(widget->transform)->GetScreenRect();
    const engine::Rect screen{0.0f, 0.0f, static_cast<float>(engine::Screen::Width()),
                              static_cast<float>(engine::Screen::Height())};
    EXPECT_TRUE(screen.Contains(r.Min()) && screen.Contains(r.Max()))
        << widget->gameObject->name << " at " << r.x << "," << r.y << " size " << r.width << "x" << r.height;
  }
  static bool Overlap(const engine::Component* a, const engine::Component* b) {
    const engine::Rect ra = static_cast<engine::RectTransform*>(a->transform)->GetScreenRect();
    const engine::Rect rb = static_cast<engine::RectTransform*>(b->transform)->GetScreenRect();
    // Strict comparisons let widgets touch: spans 0 to 100 and 100 to 200 do not overlap, because
    // 100 < 100 is false. Both axes must overlap for the result to be true.
    return ra.x < rb.x + rb.width && rb.x < ra.x + ra.width && ra.y < rb.y + rb.height && rb.y < ra.y + ra.height;
  }
};

TEST_P(ScreenLayoutTest, MainViewControlsAreOnScreenAndApart) {
  auto* view = UIManager::getInstance().DoOpen<UIMainView>();
  ASSERT_NE(view, nullptr);
  Run(2.0f);  // the longest group's weapons have arrived
  std::vector<const engine::Component*> controls = {
      view->btnPause.Get(),  view->btnSlowDown.Get(), view->btnQuicken.Get(),    view->btnHeavenlyBody.Get(),
      view->btnReset.Get(), view->btnLevelUp.Get(),  view->content.Get(),       view->weaponType.Get()};
  // The tabs are created from data, so they are added by count rather than by name.
  for (int k = 0; k < view->WeaponGroups()->DataTotal(); ++k) controls.push_back(view->WeaponGroups()->GetItem(k));
  for (size_t i = 0; i < controls.size(); ++i) {
    ExpectOnScreen(controls[i]);
    // Starting at i + 1 tests each pair once and never a control against itself.
    for (size_t j = i + 1; j < controls.size(); ++j) {
      // The tab holder necessarily overlaps the tabs inside it, so it is left out of the overlap
      // check but still has to be on the screen.
      if (controls[i] == view->weaponType.Get() || controls[j] == view->weaponType.Get()) continue;  // holds the tabs
      EXPECT_FALSE(Overlap(controls[i], controls[j]))
          << controls[i]->gameObject->name << " / " << controls[j]->gameObject->name;
    }
  }
  for (int k = 0; k < view->Weapons()->DataTotal(); ++k) ExpectOnScreen(view->Weapons()->GetItem(k));
}

TEST_P(ScreenLayoutTest, PanelsAndTheirRowsAreOnScreen) {
  auto* planets = UIManager::getInstance().DoOpen<UIHeavenlyBodyView>();
  Run(0.5f);
  ExpectOnScreen(planets->btnClose.Get());
  // Every planet row must fit without scrolling, whereas the level-up list below is checked only
  // by its first row.
  for (int k = 0; k < planets->List()->DataTotal(); ++k) ExpectOnScreen(planets->List()->GetItem(k));
  UIManager::getInstance().DoClose<UIHeavenlyBodyView>();

  auto* levels = UIManager::getInstance().DoOpen<UILevelUpView>();
  Run(0.5f);
  ExpectOnScreen(levels->btnClose.Get());
  ExpectOnScreen(levels->List()->GetItem(0)->btnLevelUp.Get());
  UIManager::getInstance().DoClose<UILevelUpView>();

  auto* reset = UIManager::getInstance().DoOpen<UIResetView>();
  Run(0.5f);
  ExpectOnScreen(reset->btnYes.Get());
  ExpectOnScreen(reset->btnNo.Get());
}

// 1440x1080 and 1024x768 are both 4:3 and give the same canvas of 1440 by 1080 units, the second
// drawn at 768 / 1080, about 0.71 pixels per unit. The widest shape, 2400x1080, is 20:9.
INSTANTIATE_TEST_SUITE_P(Aspects, ScreenLayoutTest,
                         testing::Values(glm::ivec2(1440, 1080), glm::ivec2(1920, 1080), glm::ivec2(2400, 1080),
                                         glm::ivec2(2340, 1080), glm::ivec2(1024, 768)),
                         [](const testing::TestParamInfo<glm::ivec2>& size) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and needs them unique, which a name such as 1920x1080
                           // satisfies.
                           return std::to_string(size.param.x) + "x" + std::to_string(size.param.y);
                         });

}  // namespace
}  // namespace screentest
