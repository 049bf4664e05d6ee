/*
 * Checks the game's own tables as the build compiles them, mostly for rules that hold between rows
 * and tables and less for exact values. Before a test the fixture reloads the modules through
 * DataModuleManger and treats a line logged on the way as a failure. The tests then walk the
 * weapons, their level rows and the planets, so a change to the table data has to keep these rules
 * or change them here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/resources/Resources.h"
#include "tables/data/DataModuleManger.h"
#include "tables/data/HeavenlyBodyDataModule.h"
#include "tables/data/WeaponDataModule.h"
#include "tables/data/WeaponGroupDataModule.h"
#include "tables/data/WeaponLevelUpDataModule.h"

namespace {

// Together the three sets must match the prefab names in the weapon table exactly, so a new weapon
// also needs an entry in one of them.
const std::set<std::string> kProjectiles = {
    "HuoJianDan",  "JiXieBi",    "SingleBullet",    "LeiDianChui", "TNT",     "YunShi",    "ChuanTouDaoDan",
    "XuanFengDao", "LongXiaoFu", "ChuanTouJiGuang", "Dragon",      "PaChong", "HanBingDan"};
const std::set<std::string> kBeams = {"JiGuang", "ShanDian"};
const std::set<std::string> kAircraft = {"ZhanDouJi", "JuPaoZhanJi", "HeBaoJi", "FeiDie"};

bool HasNonAscii(const std::string& text) {
  // Bytes above 0x7F occur in UTF-8 only for characters outside ASCII. The cast matters because
  // char may be signed, and such bytes would then be negative and never compare greater.
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
}

// The tables compiled from data/tables into the build's generated resources.
class ShippedTables : public testing::Test {
 protected:
  void SetUp() override {
    // Drops cached files and old modules first, so tables that another test wrote in the same
    // process cannot be picked up here.
    engine::Resources::ClearCache();
    DataModuleManger::ResetInstance();
    engine::LogCapture log;
    DataModuleManger::getInstance().RegisterDataModule();
    for (const engine::LogLine& line : log.Lines()) ADD_FAILURE() << "logged while loading: " << line.text;
    weapons = DataModuleManger::GetDataModule<WeaponDataModule>();
    levels = DataModuleManger::GetDataModule<WeaponLevelUpDataModule>();
    groups = DataModuleManger::GetDataModule<WeaponGroupDataModule>();
    planets = DataModuleManger::GetDataModule<HeavenlyBodyDataModule>();
  }
  // The registry outlives the fixture; without this, a later test that expects no modules would
  // find these.
  void TearDown() override { DataModuleManger::ResetInstance(); }

  std::shared_ptr<WeaponDataModule> weapons;
  std::shared_ptr<WeaponLevelUpDataModule> levels;
  std::shared_ptr<WeaponGroupDataModule> groups;
  std::shared_ptr<HeavenlyBodyDataModule> planets;
};

TEST_F(ShippedTables, OneWeaponPerKindWithModesThatFitTheKind) {
  EXPECT_EQ(groups->GetDataCount(), 4);
  std::set<std::string> kinds;
  int salvos = 0, presses = 0;
  for (const auto& weapon : weapons->GetDataAll()) {
    const auto& row = *weapon->DataTemp();
    SCOPED_TRACE(row.PrefabName);
    EXPECT_TRUE(kinds.insert(row.PrefabName).second) << "two rows of one kind";
    EXPECT_TRUE(HasNonAscii(row.Name)) << row.Name;
    EXPECT_FALSE(row.Icon.empty());
    EXPECT_NE(groups->GetData(row.GroupId), nullptr);
    EXPECT_GT(row.AttackInsert, 0.0f);
    // Holds in both directions: a beam must have the light mode, and a weapon of another kind must
    // not.
    EXPECT_EQ(weapon->IsLight(), kBeams.count(row.PrefabName) == 1);
    // This line and the next are conditions written with "or": light requires press, and a weapon
    // without light requires a speed above zero.
    EXPECT_TRUE(!weapon->IsLight() || weapon->IsPress()) << "a beam is held";
    EXPECT_TRUE(weapon->IsLight() || row.MoveSpeed > 0.0f) << "a weapon that moves needs a speed";
    if (row.Amount > 1) {
      ++salvos;
      // The grid needs at least Amount cells: 6 fits a 3 by 2 grid but not a 2 by 2 one.
      EXPECT_GE(weapon->CellWidthTotal() * weapon->CellHeightTotal(), row.Amount);
      EXPECT_GT(weapon->CellSize(), 0.0f);
    }
    presses += weapon->IsPress() ? 1 : 0;
  }
  std::set<std::string> all = kProjectiles;
  all.insert(kBeams.begin(), kBeams.end());
  all.insert(kAircraft.begin(), kAircraft.end());
  EXPECT_EQ(kinds, all);
  EXPECT_GE(salvos, 2);
  // The beams are all held, so more held weapons than beams means that at least one weapon of
  // another kind is held too.
  EXPECT_GT(presses, static_cast<int>(kBeams.size()));
}

TEST_F(ShippedTables, EveryWeaponHasFiveToTenLevelsOfGrowingRadius) {
  for (const auto& weapon : weapons->GetDataAll()) {
    int id = weapon->DataTemp()->ID;
    SCOPED_TRACE(weapon->DataTemp()->PrefabName);
    std::optional<int> max = levels->GetMaxLevel(id);
    // Stops the test here if the weapon has no level rows, before max is dereferenced.
    ASSERT_TRUE(max.has_value());
    EXPECT_GE(*max, 5);
    EXPECT_LE(*max, 10);
    // Starting at 0 makes level 1 need a radius above zero. Later levels must be strictly larger
    // than the one before, and with a maximum of 5 the rows 1 to 5 must all exist.
    float previous = 0.0f;
    for (int level = 1; level <= *max; ++level) {
      auto row = levels->GetLevelUpData(id, level);
      ASSERT_NE(row, nullptr) << level;
      EXPECT_GT(row->DataTemp()->Attack_Radius, previous) << level;
      previous = row->DataTemp()->Attack_Radius;
    }
    float first = levels->GetLevelUpData(id, 1)->DataTemp()->Attack_Radius;
    EXPECT_LT(first, 6.0f) << "a first strike should not swallow the planet";
  }
}

TEST_F(ShippedTables, PlanetsRangeFromNoDefenceToOneThatShrugsOffSmallFirstStrikes) {
  ASSERT_GE(planets->GetDataCount(), 6);
  std::set<std::string> materials, icons;
  float lowest = 1e9f, highest = 0.0f;
  for (const auto& planet : planets->GetDataAll()) {
    const auto& row = *planet->DataTemp();
    EXPECT_TRUE(materials.insert(row.PrefabName).second) << row.PrefabName;
    EXPECT_NE(engine::Resources::Load<engine::Material>("Material/" + row.PrefabName), nullptr)
        << "planet " << row.ID << " names a material that is not shipped: " << row.PrefabName;
    EXPECT_TRUE(icons.insert(row.Icon).second) << row.Icon;
    EXPECT_TRUE(HasNonAscii(row.Name)) << row.Name;
    lowest = std::min(lowest, row.Defensive);
    highest = std::max(highest, row.Defensive);
  }
  EXPECT_NE(planets->GetData(1), nullptr) << "the game starts on planet 1";
  // The search started at 1e9, so a result of 0 must come from a planet: at least one has no
  // defence and none has a negative value.
  EXPECT_EQ(lowest, 0.0f);
  // Weapon 1 is the yardstick. The highest Defensive must lie strictly between its radius at level
  // 1 and at its top level; with radii of 0.3 and 1.2, for example, 0.5 would pass and 0.2 would
  // not.
  float smallFirstStrike = levels->GetLevelUpData(1, 1)->DataTemp()->Attack_Radius;
  float smallLastStrike = levels->GetLevelUpData(1, *levels->GetMaxLevel(1))->DataTemp()->Attack_Radius;
  EXPECT_GT(highest, smallFirstStrike);
  EXPECT_LT(highest, smallLastStrike) << "levelling up must break every planet";
}

}  // namespace
