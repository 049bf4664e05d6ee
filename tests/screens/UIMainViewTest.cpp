/*
 * Checks the main battle screen through its own buttons: speed control, weapon groups, selection,
 * cooldown fill, the buttons that open other views, and a group with no weapons. Each test calls
 * StartGame and then Open, which discards earlier events, so a later TakeEvents returns only what
 * followed. One press is often checked from several sides at once, such as view state, time scale,
 * sprites, tips, events and the battle object's record. Slides and fills depend on time, so the
 * tests advance it with Run or Step before they read them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "screens/ScreenFixture.h"
#include "screens/UIMainView.h"
#include "tables/TableFiles.h"

namespace screentest {
namespace {

using Strings = std::vector<std::string>;

class UIMainViewTest : public ScreenTest {
 protected:
  // Separate from SetUp because the tables a test wants must be in place before StartGame, and
  // this view can only open after it.
  void Open() {
    view = UIManager::getInstance().DoOpen<UIMainView>();
    ASSERT_NE(view, nullptr);
    TakeEvents();
  }
  // Positions count from 0 while ids count from 1: in the first group weapon id 3 is Weapon(2),
  // and group id 4 is Group(3).
  UIItemWeapon* Weapon(int k) const { return view->Weapons()->GetItem(k); }
  UIItemWeaponType* Group(int k) const { return view->WeaponGroups()->GetItem(k); }
  // The weapon ids shown, in order.
  std::vector<int> ShownWeapons() const {
    std::vector<int> ids;
    // Bounded by the data count and not by the items, since items left over from a longer group
    // stay in the list, hidden.
    for (int k = 0; k < view->Weapons()->DataTotal(); ++k) ids.push_back(Weapon(k)->WeaponId());
    return ids;
  }
  float WeaponX(int k) const { return Weapon(k)->transform->LocalPosition().x; }

  UIMainView* view = nullptr;
};

// After each press: the state, the time scale, the three button frames and icons, the tip and
// the events, in order.
struct SpeedStep {
  // Name of the button's child element, by which the test looks it up in the view.
  const char* press;
  GameState state;
  float timeScale;
  Strings sprites;  // frames of pause, slow-down, quicken, then their icons
  const char* tip;
  Strings events;
};

// Pressing a different speed button moves straight to its state, as from pause to double speed;
// pressing the active one returns to None and scale 1. The steps walk through both kinds of
// change.
TEST_F(UIMainViewTest, SpeedButtonsFormOneStateMachineOverTheTimeScale) {
  StartGame();
  Open();
  EXPECT_EQ(view->CurrentGameState(), GameState::None);
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);  // not applied at start: no tip, no event
  EXPECT_TRUE(TipsShown().empty());

  const std::string ui = "Texture/UI/";
  const std::string frame = ui + "Button_Biankuang", lit = ui + "Button_Biankuang_Xuanzhong";
  // In the order of the last three expected sprites: pause, slow-down, quicken. The active button
  // shows its _Xuanzhong icon in place of the one here.
  const Strings icons = {ui + "Icon_Zanting", ui + "Icon_Jiansu", ui + "Icon_Jiasu"};
  const SpeedStep steps[] = {
      {"btnPause", GameState::Pause, 0.0f, {lit, frame, frame, ui + "Icon_Zanting_Xuanzhong", icons[1], icons[2]},
       "已暂停...", {"Click_Main_Pause", "State_Speed_Pause"}},
      {"btnQuicken", GameState::Add, 2.0f, {frame, frame, lit, icons[0], icons[1], ui + "Icon_Jiasu_Xuanzhong"},
       "当前速度为2倍速...", {"Click_Main_Quicken", "State_Speed_Add"}},
      {"btnSlowDown", GameState::Reduce, 0.5f, {frame, lit, frame, icons[0], ui + "Icon_Jiansu_Xuanzhong", icons[2]},
       "当前速度为0.5倍速...", {"Click_Main_SlowDown", "State_Speed_SlowDown"}},
      {"btnSlowDown", GameState::None, 1.0f, {frame, frame, frame, icons[0], icons[1], icons[2]}, "当前为正常速度...",
       {"Click_Main_SlowDown", "State_Speed_Normal"}},
      {"btnPause", GameState::Pause, 0.0f, {lit, frame, frame, ui + "Icon_Zanting_Xuanzhong", icons[1], icons[2]},
       "已暂停...", {"Click_Main_Pause", "State_Speed_Pause"}},
      {"btnPause", GameState::None, 1.0f, {frame, frame, frame, icons[0], icons[1], icons[2]}, "当前为正常速度...",
       {"Click_Main_Pause", "State_Speed_Normal"}},
  };
  // TipsShown accumulates over the steps, so the expected size goes from 1 after the first press
  // to 6 after the last.
  size_t tips = 0;
  for (const SpeedStep& step : steps) {
    SCOPED_TRACE(std::string(step.press) + " into state " + std::to_string(static_cast<int>(step.state)));
    Press(view->GetChildElement<engine::Button>(step.press));
    EXPECT_EQ(view->CurrentGameState(), step.state);
    EXPECT_EQ(engine::Time::TimeScale(), step.timeScale);
    EXPECT_EQ((Strings{SpriteOf(view->btnPause->GetImage()), SpriteOf(view->btnSlowDown->GetImage()),
                       SpriteOf(view->btnQuicken->GetImage()), SpriteOf(view->picPause.Get()),
                       SpriteOf(view->picSlowDown.Get()), SpriteOf(view->picQuicken.Get())}),
              step.sprites);
    const Strings shown = TipsShown();
    ASSERT_EQ(shown.size(), ++tips);  // tips are not queued: each press shows its own at once
    EXPECT_EQ(shown.back(), step.tip);
    // The order counts too: the click is recorded before the state it leads to.
    EXPECT_EQ(TakeEvents(), step.events);
  }
}

TEST_F(UIMainViewTest, GroupsListTheirWeaponsWhichSlideInOneAfterAnother) {
  StartGame();
  Open();
  ASSERT_EQ(view->WeaponGroups()->DataTotal(), 4);
  EXPECT_EQ(view->SelectWeaponGroupId(), 1);
  EXPECT_TRUE(Group(0)->IsSelect());
  EXPECT_EQ(SpriteOf(Group(0)->picWeaponType.Get()), "Texture/UI/Button_Biankuang_Xuanzhong");
  EXPECT_EQ(SpriteOf(Group(1)->picWeaponType.Get()), "Texture/UI/Button_Biankuang");
  EXPECT_EQ(SpriteOf(Group(2)->picWeaponTypeIcon.Get()), "Texture/UI/Icon_Group_Beam");
  // The selected group's icon is tinted, while the others are white, which leaves the sprite's own
  // colours unchanged.
  EXPECT_EQ(Group(0)->picWeaponTypeIcon->color, glm::vec4(0.89f, 0.65f, 0.24f, 1.0f));
  EXPECT_EQ(Group(1)->picWeaponTypeIcon->color, glm::vec4(1.0f));
  EXPECT_EQ(ShownWeapons(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(Weapon(1)->lblName->text, "TNT炸药");
  EXPECT_EQ(Weapon(1)->lblLevel->text, "Lv.1");
  EXPECT_EQ(SpriteOf(Weapon(1)->picIcon.Get()), "Texture/UI/Icon_Weapon_TNT");

  // Item k starts k x 0.2 s after the refresh and takes 0.2 s; they rest side by side.
  const float w = static_cast<engine::RectTransform*>(Weapon(0)->transform)->GetRect().width;
  // No time has run since Open, so even the first item still waits left of the content's edge.
  EXPECT_LT(WeaponX(0), 0.0f);
  // At 0.3 s item 0 is done (0 to 0.2 s), item 1 is on its way (0.2 to 0.4 s) and item 2 has not
  // started.
  Run(0.3f);
  // The resting x is the left padding of 29 plus half the width, since the position marks the
  // item's middle.
  EXPECT_FLOAT_EQ(WeaponX(0), 29.0f + w / 2.0f);
  EXPECT_LT(WeaponX(2), 0.0f);  // starts at 0.4 s
  // Now 1.5 s in; the last item, k = 6, starts at 1.2 s and arrives at 1.4 s.
  Run(1.2f);
  for (int k = 0; k < 7; ++k) EXPECT_FLOAT_EQ(WeaponX(k), 29.0f + w / 2.0f + static_cast<float>(k) * (w + 16.0f));
  // Both paddings, seven items and the six gaps between them: 58 + 7w + 96.
  EXPECT_FLOAT_EQ(view->content->GetRect().width, 2.0f * 29.0f + 7.0f * w + 6.0f * 16.0f);

  Press(Group(3)->btnClick.Get());
  EXPECT_EQ(TakeEvents(), Strings{"Click_WeaponType_Id_4"});
  EXPECT_EQ(view->SelectWeaponGroupId(), 4);
  EXPECT_EQ(ShownWeapons(), (std::vector<int>{16, 17, 18, 19}));
  EXPECT_FALSE(Weapon(4)->gameObject->ActiveSelf());  // kept for the next longer group
  EXPECT_EQ(SpriteOf(Group(0)->picWeaponType.Get()), "Texture/UI/Button_Biankuang");
  EXPECT_EQ(SpriteOf(Group(3)->picWeaponType.Get()), "Texture/UI/Button_Biankuang_Xuanzhong");
  // Four items need 3 x 0.2 + 0.2 = 0.8 s, so all are at rest when the position is taken.
  Run(1.0f);
  const float rest = WeaponX(3);
  Press(Group(3)->btnClick.Get());  // the selected tab again: no refresh, no slide-in
  EXPECT_EQ(TakeEvents(), Strings{"Click_WeaponType_Id_4"});
  // Read with no Run after the press: a restarted slide would have put the item back at its start.
  EXPECT_FLOAT_EQ(WeaponX(3), rest);
}

TEST_F(UIMainViewTest, WeaponButtonsSelectInTheBattleControllerAndShowItsSelection) {
  StartGame();
  Open();
  // Lets the seven buttons finish sliding in, which takes 1.4 s, before they are pressed.
  Run(1.5f);
  Press(Weapon(2)->btnSelect.Get());
  EXPECT_EQ(TakeEvents(), Strings{"Click_Weapon_Id_3"});
  EXPECT_EQ(battle.selections, std::vector<int>{3});
  for (int k = 0; k < 7; ++k) {
    const bool selected = k == 2;
    EXPECT_EQ(SpriteOf(Weapon(k)->picBg.Get()),
              selected ? "Texture/UI/Button_Jineng_Xuanzhong" : "Texture/UI/Button_Jineng");
    EXPECT_EQ(Weapon(k)->lblName->color,
              selected ? glm::vec4(0.61f, 0.24f, 0.09f, 1.0f) : glm::vec4(0.03f, 0.65f, 0.5f, 1.0f));
  }
  Press(Weapon(5)->btnSelect.Get());  // another weapon takes the selection
  EXPECT_EQ(SpriteOf(Weapon(2)->picBg.Get()), "Texture/UI/Button_Jineng");
  EXPECT_EQ(SpriteOf(Weapon(5)->picBg.Get()), "Texture/UI/Button_Jineng_Xuanzhong");
  Press(Weapon(5)->btnSelect.Get());  // the selected one again deselects
  EXPECT_EQ(TakeEvents(), (Strings{"Click_Weapon_Id_6", "Click_Weapon_Id_6"}));
  // The view sends 6 both times and does not work out the deselection itself; the battle object
  // ends at 0, which stands for no selection.
  EXPECT_EQ(battle.selections, (std::vector<int>{3, 6, 6}));
  EXPECT_EQ(battle.SelectWeaponId(), 0);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(SpriteOf(Weapon(k)->picBg.Get()), "Texture/UI/Button_Jineng");

  // A level-up elsewhere shows on its button at once, also while another view covers this one.
  UIManager::getInstance().DoOpen("UILevelUpView");
  // Changes the progress directly, without a press. Weapon(5) holds id 6 and goes from level 1 to
  // 2, while its neighbour, id 5, must not change.
  Progress()->GetWeaponData(6)->LevelUp();
  EXPECT_EQ(Weapon(5)->lblLevel->text, "Lv.2");
  EXPECT_EQ(Weapon(4)->lblLevel->text, "Lv.1");
}

// After the selection and a tap attack some real seconds ago: which weapon button shows its
// cooldown, and how full it is.
struct CooldownCase {
  const char* name;
  int selected;        // weapon id; the first group holds weapons 1-7
  double sinceAttack;  // real seconds
  int cooling;         // the weapon whose button shows the fill, 0: none
  float fill;
};

TEST_F(UIMainViewTest, TheSelectedTapWeaponShowsItsCooldownFillingUp) {
  StartGame();
  Open();
  Run(1.5f);
  const CooldownCase cases[] = {
      {"TNT just after its attack", 2, 0.2, 2, 0.25f},      // waits 0.8 s between taps
      {"TNT nearly ready", 2, 0.6, 2, 0.75f},
      {"TNT ready again", 2, 0.8, 0, 0.0f},
      {"rocket, half way", 1, 0.5, 1, 0.5f},                // waits 1 s
      {"machine gun, held: no tap cooldown", 6, 0.0, 0, 0.0f},
      {"nothing selected", 0, 0.1, 0, 0.0f},
  };
  for (const CooldownCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Set directly, since pressing the button of an already selected weapon would deselect it.
    battle.selectWeaponId = c.selected;
    // Dating the attack back gives the elapsed time without running the clock for it.
    battle.lastAttackRealtime = realtime - c.sinceAttack;
    // A frame of zero length lets the view refresh while the elapsed time stays as set.
    Step(0.0f);
    // Goes through all the buttons, so a fill left over from the previous case on another weapon
    // is noticed.
    for (int k = 0; k < view->Weapons()->DataTotal(); ++k) {
      const engine::Image* fill = Weapon(k)->picCooldown.Get();
      ASSERT_NE(fill, nullptr);
      const bool cooling = Weapon(k)->WeaponId() == c.cooling;
      EXPECT_EQ(fill->gameObject->ActiveInHierarchy(), cooling) << "weapon " << Weapon(k)->WeaponId();
      if (cooling) {
        EXPECT_NEAR(fill->fillAmount, c.fill, 1e-3f);
      }
    }
  }

  // The battle counts the wait in real time, so the fill rises on while the game is paused.
  battle.selectWeaponId = 2;
  // Starts a new 0.8 s wait at this moment, so the fill begins near empty.
  battle.lastAttackRealtime = realtime;
  Press(view->btnPause.Get());
  ASSERT_EQ(engine::Time::TimeScale(), 0.0f);
  const engine::Image* fill = Weapon(1)->picCooldown.Get();
  const float before = fill->fillAmount;
  Run(0.4f);
  EXPECT_TRUE(fill->gameObject->ActiveInHierarchy());
  // 0.4 s of the 0.8 s wait should add about 0.5; the bound of 0.4 leaves room for frame steps.
  EXPECT_GT(fill->fillAmount, before + 0.4f);
  // Together 0.9 s, past the 0.8 s wait, so the fill must be gone although the game is still
  // paused.
  Run(0.5f);
  EXPECT_FALSE(fill->gameObject->ActiveInHierarchy());
}

TEST_F(UIMainViewTest, ScreenButtonsSendTheirEventAndOpenTheirView) {
  StartGame();
  Open();
  struct Case {
    const char* button;
    const char* event;
    const char* view;
  };
  for (const Case& c : {Case{"btnHeavenlyBody", "Click_Main_HeavenlyBody", "UIHeavenlyBodyView"},
                        Case{"btnLevelUp", "Click_Main_LevelUp", "UILevelUpView"},
                        Case{"btnReset", "Click_Main_Reset", "UIResetView"}}) {
    SCOPED_TRACE(c.button);
    Press(view->GetChildElement<engine::Button>(c.button));
    EXPECT_EQ(TakeEvents(), Strings{c.event});
    EXPECT_TRUE(UIManager::getInstance().IsViewExit(c.view));
    UIManager::getInstance().DoClose(c.view);
    // Closing is not checked at once: the view gets 0.6 s, after which IsViewExit, true while it
    // was open, must be false.
    Run(0.6f);
    EXPECT_FALSE(UIManager::getInstance().IsViewExit(c.view));
  }
}

// A group without weapons: group 2 of these tables has none.
TEST_F(UIMainViewTest, AnEmptyGroupShowsNoButtonsAndKeepsOnlyThePaddings) {
  std::vector<std::filesystem::path> roots = engine::Resources::Roots();
  crater_test::TableFiles files;
  files.WriteSmallGame();
  files.WriteCsv("WeaponGroup_Item", "ID,Name,Icon\n1,投掷,Icon_G1\n2,空,Icon_G2\n3,光束,Icon_G3\n");
  // Weapon 1 names group 1 and weapons 2 and 3 name group 3 in the GroupId column, which leaves
  // group 2 empty.
  files.WriteCsv("Weapon_Item",
                 "ID,Name,Icon,PrefabName,Amount,CellInfo,IsPress,IsLight,AttackInsert,MoveSpeed,GroupId,BoomSound\n"
                 "1,火箭弹,I1,HuoJianDan,1,,0,0,1,20,1,B1\n2,激光,I2,JiGuang,1,,1,1,0.1,0,3,B2\n"
                 "3,陨石,I3,YunShi,1,,0,0,1.5,15,3,B3\n");
  roots.insert(roots.begin(), files.Root());  // these tables before the shipped ones
  // Must come before StartGame, so that the game finds these tables when it loads.
  engine::Resources::SetRoots(roots);
  StartGame();
  Open();
  EXPECT_EQ(ShownWeapons(), std::vector<int>{1});

  // Capturing begins after the view has opened, so only errors from the switch to the empty group
  // and the second after it are counted.
  engine::LogCapture log;
  Press(Group(1)->btnClick.Get());
  EXPECT_EQ(view->SelectWeaponGroupId(), 2);
  EXPECT_EQ(view->Weapons()->DataTotal(), 0);
  EXPECT_FALSE(Weapon(0)->gameObject->ActiveSelf());
  // With no items there is no gap to count either: n items and n - 1 gaps would give 58 - 16 = 42
  // for n = 0, but the width must be 58.
  EXPECT_FLOAT_EQ(view->content->GetRect().width, 2.0f * 29.0f);
  Run(1.0f);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

  // Going from empty to filled brings hidden items back into use, with the ids of the new group.
  Press(Group(2)->btnClick.Get());
  EXPECT_EQ(ShownWeapons(), (std::vector<int>{2, 3}));
}

}  // namespace
}  // namespace screentest
