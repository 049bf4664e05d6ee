// A stored level above the weapon's highest table level, through the game: the weapon button
// shows the level it strikes with, and the stored number goes back to the store unchanged.
#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "game/GameManager.h"
#include "screens/ScreenFixture.h"
#include "screens/UIMainView.h"

namespace screentest {
namespace {

class StoredLevelShownTest : public ScreenTest {};

// Weapon 2 has levels 1-8 in the shipped tables.
TEST_F(StoredLevelShownTest, ALevelAboveTheTableShowsAsTheLevelItStrikesWithAndStaysStored) {
  StartGame(R"({"_dicWeaponData":{"2":{"Level":50,"Id":2}}})");
  auto* mainView = UIManager::getInstance().GetView<UIMainView>();
  ASSERT_NE(mainView, nullptr);
  UIItemWeapon* button = nullptr;
  for (const auto& item : mainView->Weapons()->ListItem) {
    if (item->WeaponId() == 2) button = item.Get();
  }
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->lblLevel->text, "Lv.8");
  EXPECT_EQ(Progress()->GetWeaponData(2)->WeaponLevelUpDataTemp()->DataTemp()->Level, 8);
  app->SetPaused(true);
  EXPECT_EQ(engine::PlayerPrefs::GetString("PlayerData").rfind(R"({"_dicWeaponData":{"2":{"Level":50,"Id":2})", 0), 0u);
}

}  // namespace
}  // namespace screentest
