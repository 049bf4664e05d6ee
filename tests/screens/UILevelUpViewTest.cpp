/*
 * Exercises the weapon level-up screen in a started game whose progress is preset: tests press a
 * row's button, then hand in advert results themselves. A press only requests an advert; the level
 * moves when a result arrives as a position name, a bar and a code, and 0 is the code that grants.
 * SetUp opens the main view first and the level-up view second, so one grant can be checked on
 * both. TakeEvents and TakeAdverts empty what they return, so where they are called between steps
 * decides what the next comparison sees.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "screens/ScreenFixture.h"
#include "screens/UILevelUpView.h"
#include "screens/UIMainView.h"

namespace screentest {
namespace {

using Strings = std::vector<std::string>;

// Weapon 5 has levels 1-6, weapon 6 levels 1-10 and weapon 2 levels 1-8 in the shipped tables.
constexpr const char* kProgress =
    R"({"_dicWeaponData":{"5":{"Level":5,"Id":5},"6":{"Level":10,"Id":6},"2":{"Level":3,"Id":2}}})";

// Row numbers are list positions, not weapon ids: with kProgress, row 0 is weapon 5, row 1 weapon
// 2 and row 2 weapon 1.
class UILevelUpViewTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    StartGame(kProgress);
    mainView = UIManager::getInstance().DoOpen<UIMainView>();
    view = UIManager::getInstance().DoOpen<UILevelUpView>();
    ASSERT_NE(view, nullptr);
    Run(0.5f);
    // Drops whatever starting and opening recorded, so a test can compare the whole event list
    // after its own press.
    TakeEvents();
  }
  UIItemLevelUp* Row(int k) const { return view->List()->GetItem(k); }
  std::vector<int> Rows() const { return view->List()->ListData; }
  // Looks at the whole parent chain, so a widget under a hidden parent counts as not shown.
  static bool Shown(const engine::Component* widget) { return widget->gameObject->ActiveInHierarchy(); }
  // The main view's button of that weapon (the selected group's weapons are restored records first).
  UIItemWeapon* MainButton(int id) const {
    for (const auto& item : mainView->Weapons()->ListItem) {
      if (item->WeaponId() == id) return item.Get();
    }
    // Null when no item carries the id, so callers assert before they dereference.
    return nullptr;
  }

  UIMainView* mainView = nullptr;
  UILevelUpView* view = nullptr;
};

// Weapon 6 is at level 10 of 10 and is left out, which leaves 18 of the 19 ids. The content must
// then be taller than 18 x 130 = 2340.
TEST_F(UILevelUpViewTest, ListsTheWeaponsBelowTheirMaximumInProgressOrder) {
  // Restored records first (6 is at its maximum), then the rest of the table.
  EXPECT_EQ(Rows(), (std::vector<int>{5, 2, 1, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
  EXPECT_EQ(Row(0)->lblLevel->text, "Lv.5");
  EXPECT_EQ(Row(0)->lblLevelUp->text, "Lv.6");
  EXPECT_EQ(SpriteOf(Row(0)->picIcon.Get()), "Texture/UI/Icon_Weapon_JiXieBi");
  EXPECT_EQ(SpriteOf(Row(0)->picLevelUpIcon.Get()), "Texture/UI/Icon_Weapon_JiXieBi");
  // The casts give the braced list a single element type, which the loop needs to deduce it.
  for (const engine::Component* widget : {static_cast<engine::Component*>(Row(0)->picArrow.Get()),
                                          static_cast<engine::Component*>(Row(0)->picLevelUpIconBg.Get()),
                                          static_cast<engine::Component*>(Row(0)->btnLevelUp.Get())}) {
    EXPECT_TRUE(Shown(widget)) << widget->gameObject->name;
  }
  // The content grows with its rows, so the scroll view reaches the last one.
  EXPECT_GT(view->content->GetRect().height, 18.0f * 130.0f);
}

TEST_F(UILevelUpViewTest, OnlyAGrantedAdvertLevelsUpAndEachGrantIsOneLevel) {
  UIItemLevelUp* row = Row(0);
  Press(row->btnLevelUp.Get());
  EXPECT_EQ(TakeAdverts(), Strings{"WeaponLevelUp_5"});
  EXPECT_EQ(TakeEvents(), Strings{"Click_WeaponLevelUp_Id_5"});

  // The first two carry refusing codes. The third carries the granting code but names weapon 7,
  // for which no advert was requested, so neither weapon may move.
  for (const char* refused : {"WeaponLevelUp_5|1", "WeaponLevelUp_5|-3", "WeaponLevelUp_7|0"}) AdvertResult(refused);
  EXPECT_EQ(Progress()->GetWeaponData(5)->Level(), 5);
  EXPECT_EQ(Progress()->GetWeaponData(7)->Level(), 1);
  EXPECT_TRUE(TakeEvents().empty());
  EXPECT_EQ(row->lblLevel->text, "Lv.5");

  // No second press is needed: the request outlives the refused results, and this one takes weapon
  // 5 from level 5 to 6.
  AdvertResult("WeaponLevelUp_5|0");
  EXPECT_EQ(Progress()->GetWeaponData(5)->Level(), 6);
  // The event carries the level reached, not the one left behind.
  EXPECT_EQ(TakeEvents(), Strings{"LevelUp_Weapon_Id_5=6"});
  // At the maximum only the icon and the level stay; the row stays until the view reopens.
  EXPECT_EQ(row->lblLevel->text, "Lv.6");
  EXPECT_FALSE(Shown(row->picArrow.Get()));
  EXPECT_FALSE(Shown(row->picLevelUpIconBg.Get()));
  EXPECT_FALSE(Shown(row->btnLevelUp.Get()));
  EXPECT_TRUE(Shown(row->picIcon.Get()));
  ASSERT_NE(MainButton(5), nullptr);
  EXPECT_EQ(MainButton(5)->lblLevel->text, "Lv.6");  // the main view's button follows

  AdvertResult("WeaponLevelUp_5|0");  // a late duplicate grant finds nothing left to level
  EXPECT_EQ(Progress()->GetWeaponData(5)->Level(), 6);

  // The list is rebuilt on opening, so weapon 5, now at 6 of 6, drops out and weapon 2 moves to
  // the front.
  UIManager::getInstance().DoClose<UILevelUpView>();
  Run(0.5f);
  UIManager::getInstance().DoOpen<UILevelUpView>();
  EXPECT_EQ(Rows().front(), 2);
}

TEST_F(UILevelUpViewTest, AGrantedLevelPulsesAndFlashesItsRowEvenWhilePaused) {
  UIItemLevelUp* granted = Row(0);  // weapon 5
  UIItemLevelUp* refused = Row(1);  // weapon 2
  ASSERT_NE(granted->picFlash, nullptr);
  // At scale 0 scaled time stands still, so the pulse can only move if it runs on unscaled time.
  engine::Time::SetTimeScale(0.0f);
  Press(granted->btnLevelUp.Get());
  Press(refused->btnLevelUp.Get());
  AdvertResult("WeaponLevelUp_2|1");
  AdvertResult("WeaponLevelUp_5|0");
  Run(0.1f);
  EXPECT_GT(granted->transform->LocalScale().x, 1.02f);
  EXPECT_GT(granted->picFlash->color.a, 0.1f);
  // The refused row must be exactly at rest, which shows that the effect follows the result and
  // not the press.
  EXPECT_EQ(refused->transform->LocalScale(), glm::vec3(1.0f));
  EXPECT_EQ(refused->picFlash->color.a, 0.0f);

  Run(0.6f);
  EXPECT_EQ(granted->transform->LocalScale(), glm::vec3(1.0f));
  EXPECT_EQ(granted->picFlash->color.a, 0.0f);

  // Closing the view in the middle of a celebration leaves the row at rest for the next opening.
  Press(Row(2)->btnLevelUp.Get());
  AdvertResult("WeaponLevelUp_1|0");
  Run(0.1f);
  // The pulse has to be under way here, or the close below would interrupt nothing.
  ASSERT_GT(Row(2)->transform->LocalScale().x, 1.0f);
  UIManager::getInstance().DoClose<UILevelUpView>();
  Run(0.5f);
  EXPECT_EQ(Row(2)->transform->LocalScale(), glm::vec3(1.0f));
  EXPECT_EQ(Row(2)->picFlash->color.a, 0.0f);
  // The time scale is set through a static call and not per view, so normal speed is put back at
  // the end.
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(UILevelUpViewTest, AnAdvertClosedDeniedOrNotLoadedSaysInATipThatNothingWasGranted) {
  UIItemLevelUp* row = Row(0);
  Press(row->btnLevelUp.Get());
  TakeAdverts();
  TakeEvents();
  EXPECT_TRUE(TipsShown().empty());
  for (const char* refused : {"WeaponLevelUp_5|1", "WeaponLevelUp_5|2"}) {
    AdvertResult(refused);
    EXPECT_EQ(TipsShown().back(), "未获得奖励，武器未升级！") << refused;
  }
  // TipsShown keeps its entries between calls, unlike TakeEvents: 2 means one tip per refusal, and
  // still 2 after the grant means none was added.
  EXPECT_EQ(TipsShown().size(), 2u);
  EXPECT_EQ(Progress()->GetWeaponData(5)->Level(), 5);
  EXPECT_EQ(row->lblLevel->text, "Lv.5");
  EXPECT_TRUE(TakeEvents().empty());
  AdvertResult("WeaponLevelUp_5|0");  // a granted one brings no such tip
  EXPECT_EQ(TipsShown().size(), 2u);
  EXPECT_EQ(Progress()->GetWeaponData(5)->Level(), 6);
}

TEST_F(UILevelUpViewTest, EveryPressAsksForItsOwnAdvert) {
  UIItemLevelUp* row = Row(1);  // weapon 2, level 3 of 8
  Press(row->btnLevelUp.Get());
  Press(row->btnLevelUp.Get());
  EXPECT_EQ(TakeAdverts(), (Strings{"WeaponLevelUp_2", "WeaponLevelUp_2"}));
  // Each grant counts by itself, so the same message twice goes 3 to 4 to 5.
  AdvertResult("WeaponLevelUp_2|0");
  AdvertResult("WeaponLevelUp_2|0");
  EXPECT_EQ(Progress()->GetWeaponData(2)->Level(), 5);
  EXPECT_EQ(row->lblLevel->text, "Lv.5");
  EXPECT_EQ(row->lblLevelUp->text, "Lv.6");
}

TEST_F(UILevelUpViewTest, WithEveryWeaponAtItsMaximumTheListIsEmpty) {
  // Closed first because the list is only rebuilt when the view opens again.
  UIManager::getInstance().DoClose<UILevelUpView>();
  Run(0.5f);
  for (const auto& weapon : Progress()->GetAllWeaponData()) {
    while (!weapon->WeaponLevelUpDataTemp()->IsMaxLevel()) weapon->LevelUp();
  }
  UIManager::getInstance().DoOpen<UILevelUpView>();
  EXPECT_EQ(view->List()->DataTotal(), 0);
  // The row object from the earlier opening still exists and is merely hidden, so it can be read
  // with no data behind it.
  EXPECT_FALSE(Row(0)->gameObject->ActiveSelf());
}

}  // namespace
}  // namespace screentest
