/*
 * Checks the layer between loaded table rows and the code that asks for them: items that decode a
 * row, modules that look items up by id or level, and the registry that stores modules by name.
 * The item and module tests pass handmade rows straight to the constructors, while the last two
 * registry tests write table files and let RegisterDataModule load them. The registry is one
 * shared instance, so its tests rely on no modules being left over from an earlier test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tables/TableFiles.h"
#include "tables/data/DataModuleManger.h"
#include "tables/data/HeavenlyBodyDataModule.h"
#include "tables/data/WeaponDataModule.h"
#include "tables/data/WeaponGroupDataModule.h"
#include "tables/data/WeaponLevelUpDataModule.h"

namespace {

using LocalModels::Bean::Weapon_Item;
using LocalModels::Bean::WeaponLevelUp_Item;

// Sets just the fields these tests look at; the others keep their defaults.
std::shared_ptr<Weapon_Item> Weapon(int id, std::string cellInfo = "", int isPress = 0, int isLight = 0) {
  auto row = std::make_shared<Weapon_Item>();
  row->ID = id;
  row->CellInfo = std::move(cellInfo);
  row->IsPress = isPress;
  row->IsLight = isLight;
  return row;
}

std::shared_ptr<WeaponLevelUp_Item> Level(int id, int level, float radius = 0.3f) {
  auto row = std::make_shared<WeaponLevelUp_Item>();
  row->ID = id;
  row->Level = level;
  row->Attack_Radius = radius;
  return row;
}

TEST(WeaponDataItem, DecodesTheSalvoGrid) {
  struct Case {
    const char* cellInfo;
    int width, height;
    float size;
    bool logged;
  };
  // The text is width, height and size with commas between them. Blanks are ignored and a fourth
  // part is dropped. An empty text means no grid and logs nothing, but one bad part zeroes all
  // three values and logs an error with the weapon id: "2.5,2,1" fails because 2.5 is not a whole
  // number.
  const Case cases[] = {
      {"3,2,1.5", 3, 2, 1.5f, false},     {"", 0, 0, 0.0f, false},
      {" 2, 2 ,0.6 ", 2, 2, 0.6f, false}, {"4,1,0.5,extra", 4, 1, 0.5f, false},
      {"2,2", 0, 0, 0.0f, true},          {"a,b,c", 0, 0, 0.0f, true},
      {"2;2;0.6", 0, 0, 0.0f, true},      {"-1,2,0.5", 0, 0, 0.0f, true},
      {"2,2,", 0, 0, 0.0f, true},         {"2.5,2,1", 0, 0, 0.0f, true},
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    WeaponDataItem item(Weapon(5, c.cellInfo));
    EXPECT_EQ(item.CellWidthTotal(), c.width) << c.cellInfo;
    EXPECT_EQ(item.CellHeightTotal(), c.height) << c.cellInfo;
    EXPECT_EQ(item.CellSize(), c.size) << c.cellInfo;
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "weapon 5"), c.logged ? 1 : 0) << c.cellInfo;
  }
}

TEST(WeaponDataItem, OnlyOneSwitchesPressAndBeamOn) {
  for (int value : {0, 1, 2, -1}) {
    WeaponDataItem item(Weapon(1, "", value, value));
    EXPECT_EQ(item.IsPress(), value == 1);
    EXPECT_EQ(item.IsLight(), value == 1);
  }
  // The loop gives both fields the same value and would also pass if they were swapped; this row
  // tells them apart.
  WeaponDataItem pressOnly(Weapon(1, "", 1, 0));
  EXPECT_TRUE(pressOnly.IsPress());
  EXPECT_FALSE(pressOnly.IsLight());
}

TEST(WeaponDataModule, ItemsInTableOrderAndByIdWithTheLaterRowWinning) {
  // Id 4 appears twice with different grids. The lookup must give the later one, with width 2,
  // while the list keeps all three rows.
  WeaponDataModule module({Weapon(4), Weapon(2, "1,1,1"), Weapon(4, "2,2,2")});
  EXPECT_EQ(module.GetName(), "WeaponDataModule");
  EXPECT_EQ(module.GetDataCount(), 3);
  std::vector<std::shared_ptr<WeaponDataItem>> all = module.GetDataAll();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1]->DataTemp()->ID, 2);
  EXPECT_EQ(module.GetData(4), all[2]);
  EXPECT_EQ(module.GetData(4)->CellWidthTotal(), 2);
  EXPECT_EQ(module.GetData(3), nullptr);
  // Emptying the returned list must leave the module's own list as it was.
  all.clear();
  EXPECT_EQ(module.GetDataAll().size(), 3u);
}

TEST(WeaponLevelUpDataModule, IndexesLevelsByWeaponAndFindsTheMaximum) {
  // Kept in a variable so that the row found for weapon 10, level 2 can be compared by pointer. It
  // stands after level 3, so the maximum cannot simply be taken from the weapon's last row.
  auto third = Level(10, 2, 0.5f);
  WeaponLevelUpDataModule module({Level(10, 1), Level(10, 3), third, Level(20, 0)});
  EXPECT_EQ(module.GetMaxLevel(10), 3);
  EXPECT_TRUE(module.GetIsMaxLevel(10, 3));
  EXPECT_FALSE(module.GetIsMaxLevel(10, 2));
  EXPECT_EQ(module.GetLevelUpData(10, 2)->DataTemp(), third);
  // Level 0 is a real maximum and differs from the nullopt that a weapon without rows gives.
  EXPECT_EQ(module.GetMaxLevel(20), 0);
  EXPECT_TRUE(module.GetIsMaxLevel(20, 0));
  // A weapon has several rows here, so the plain lookup by id finds nothing and rows are reached
  // by id and level together.
  EXPECT_EQ(module.GetData(10), nullptr);
  EXPECT_EQ(module.GetDataCount(), 4);
}

TEST(WeaponLevelUpDataModule, MissingRowsAreLoggedFailures) {
  WeaponLevelUpDataModule module({Level(10, 1), Level(10, 2)});
  engine::LogCapture log;
  EXPECT_EQ(module.GetLevelUpData(10, 5), nullptr);
  EXPECT_EQ(module.GetLevelUpData(11, 1), nullptr);
  EXPECT_EQ(module.GetMaxLevel(11), std::nullopt);
  // Three failed requests give three errors. The count is taken before GetIsMaxLevel is called for
  // the same unknown weapon.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
  EXPECT_TRUE(module.GetIsMaxLevel(11, 1));  // no rows: nothing to level up into
}

TEST(WeaponLevelUpDataModule, NearestRowIsTheHighestNotAboveTheLevel) {
  WeaponLevelUpDataModule module({Level(7, 2), Level(7, 4), Level(7, 5)});
  struct Case {
    int level, expected;
  };
  // With rows 2, 4 and 5, level 3 falls back to 2 and level 9 to 5. Levels 1 and -3 lie below the
  // first row, and there the lowest row is returned instead of null, so null is left for a weapon
  // without rows.
  for (const Case& c : {Case{4, 4}, Case{3, 2}, Case{9, 5}, Case{1, 2}, Case{-3, 2}}) {
    ASSERT_NE(module.GetNearestLevelUpData(7, c.level), nullptr);
    EXPECT_EQ(module.GetNearestLevelUpData(7, c.level)->DataTemp()->Level, c.expected) << c.level;
  }
  EXPECT_EQ(module.GetNearestLevelUpData(8, 1), nullptr);
}

TEST(WeaponLevelUpDataModule, NextRowIsTheLowestAboveTheLevel) {
  WeaponLevelUpDataModule module({Level(7, 2), Level(7, 4), Level(7, 5)});
  struct Case {
    int level, expected;  // 0: none
  };
  // The next row must be strictly above the level: 4 gives 5, not 4. Nothing lies above 5 or 50,
  // so the result is null, which the check below turns into 0; that works as a marker because no
  // row here has level 0.
  for (const Case& c : {Case{2, 4}, Case{3, 4}, Case{4, 5}, Case{-3, 2}, Case{5, 0}, Case{50, 0}}) {
    std::shared_ptr<WeaponLevelUpDataItem> next = module.GetNextLevelUpData(7, c.level);
    EXPECT_EQ(next ? next->DataTemp()->Level : 0, c.expected) << c.level;
  }
  EXPECT_EQ(module.GetNextLevelUpData(8, 1), nullptr);
}

// Counts the calls the registry makes when a module goes in or out. Two instances return the same
// name, and the name is the key, so they compete for one slot.
class CountingModule : public ModuleBase {
 public:
  std::string GetName() const override { return "CountingModule"; }
  void OnRegister() override { ++registered; }
  void OnUnregister() override { ++unregistered; }
  int registered = 0;
  int unregistered = 0;
};

TEST(DataModuleManger, SameNameReplacesTheFirstModule) {
  crater_test::TableFiles files;
  DataModuleManger& registry = DataModuleManger::getInstance();
  auto first = std::make_shared<CountingModule>();
  auto second = std::make_shared<CountingModule>();
  registry.Register(first);
  registry.Register(second);
  EXPECT_EQ(first->registered, 1);
  EXPECT_EQ(first->unregistered, 1);
  EXPECT_EQ(second->registered, 1);
  EXPECT_EQ(second->unregistered, 0);
  EXPECT_EQ(DataModuleManger::GetDataModule<CountingModule>(), second);

  registry.Unregister(*first);  // by name: removes the module stored under it
  EXPECT_EQ(second->unregistered, 1);
  EXPECT_EQ(DataModuleManger::GetDataModule<CountingModule>(), nullptr);
  // The slot is already empty, so a second removal must not reach OnUnregister again.
  registry.Unregister(*first);
  EXPECT_EQ(second->unregistered, 1);

  // A module that was removed can be registered again. Its count was 1 from being replaced, and
  // ClearAll makes it 2.
  registry.Register(first);
  registry.ClearAll();
  EXPECT_EQ(first->unregistered, 2);
  EXPECT_EQ(DataModuleManger::GetDataModule<CountingModule>(), nullptr);
}

TEST(DataModuleManger, RegistersTheFourModulesFromTheTables) {
  crater_test::TableFiles files;
  // Before registration a request gives null; it does not load the table on demand.
  EXPECT_EQ(DataModuleManger::GetDataModule<WeaponDataModule>(), nullptr);
  files.WriteSmallGame();
  engine::LogCapture log;
  DataModuleManger::getInstance().RegisterDataModule();
  auto planets = DataModuleManger::GetDataModule<HeavenlyBodyDataModule>();
  auto weapons = DataModuleManger::GetDataModule<WeaponDataModule>();
  auto groups = DataModuleManger::GetDataModule<WeaponGroupDataModule>();
  auto levels = DataModuleManger::GetDataModule<WeaponLevelUpDataModule>();
  ASSERT_TRUE(planets && weapons && groups && levels);
  EXPECT_EQ(planets->GetData(2)->DataTemp()->Defensive, 0.5f);
  EXPECT_EQ(weapons->GetData(1)->CellSize(), 0.6f);
  EXPECT_TRUE(weapons->GetData(2)->IsLight());
  EXPECT_EQ(groups->GetDataCount(), 2);
  // The item itself can tell whether it is the weapon's top level, which is 3 for weapon 2 in the
  // small game.
  EXPECT_TRUE(levels->GetLevelUpData(2, 3)->IsMaxLevel());
  EXPECT_FALSE(levels->GetLevelUpData(2, 2)->IsMaxLevel());
  EXPECT_TRUE(log.Lines().empty());
}

TEST(DataModuleManger, ResetAndRegisterAgainReadsChangedFiles) {
  crater_test::TableFiles files;
  files.WriteSmallGame();
  DataModuleManger::getInstance().RegisterDataModule();
  files.WriteCsv("WeaponGroup_Item", "ID,Name,Icon\n7,新,Icon\n");
  // Both steps are needed before registering again: the resource cache may still hold the old
  // file, and the registry still holds modules built from it.
  engine::Resources::ClearCache();
  DataModuleManger::ResetInstance();
  DataModuleManger::getInstance().RegisterDataModule();
  auto groups = DataModuleManger::GetDataModule<WeaponGroupDataModule>();
  ASSERT_EQ(groups->GetDataCount(), 1);
  EXPECT_EQ(groups->GetData(7)->DataTemp()->Name, "新");
}

}  // namespace
