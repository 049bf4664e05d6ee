/*
 * Checks how player progress is read from JSON, completed from the game's tables, levelled up and
 * written back. FromJson either refuses a text with a reason or returns data, skipping single
 * weapon records it cannot read. Init then links the records to table rows and adds the weapons
 * that are missing, so it has to follow both the restore and the registration of the table
 * modules. A level-up goes out through the static EventManager and then to the SDK bridge. Since
 * those singletons and handlers outlive a test, tests reset or remove what they use.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/EventManager.h"
#include "game/PlayerData.h"
#include "sdk/FakeActivity.h"
#include "sdk/TavoSdkBridge.h"
#include "tables/TableFiles.h"

namespace {

using crater_test::ActivityCall;

// The small game's tables, registered; weapons 1-3 with levels 1-3, planets 1-2.
class Progress : public testing::Test {
 protected:
  void SetUp() override {
    // The table files have to exist before the modules are registered from them.
    files.WriteSmallGame();
    DataModuleManger::getInstance().RegisterDataModule();
    TavoSdkBridge::ResetInstance();
  }
  void TearDown() override { TavoSdkBridge::ResetInstance(); }

  // A refused text is recorded as a failure and yields empty progress, so the calling test runs on
  // instead of reading an empty optional.
  static PlayerData Restore(const std::string& text) {
    std::string error;
    std::optional<PlayerData> data = PlayerData::FromJson(text, error);
    EXPECT_TRUE(data.has_value()) << error;
    return data ? std::move(*data) : PlayerData();
  }

  static std::vector<int> WeaponIds(const std::vector<std::shared_ptr<WeaponData>>& records) {
    std::vector<int> ids;
    for (const auto& record : records) ids.push_back(record->Id());
    return ids;
  }

  crater_test::TableFiles files;
};

// Init alone fills empty progress from the tables and logs nothing. Planets are available through
// queries but do not appear in the JSON.
TEST_F(Progress, FreshProgressHasEveryTableWeaponAtLevelOne) {
  PlayerData data;
  engine::LogCapture log;
  data.Init();
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(data.ToJson(),
            R"({"_dicWeaponData":{"1":{"Level":1,"Id":1},"2":{"Level":1,"Id":2},"3":{"Level":1,"Id":3}}})");
  EXPECT_EQ(data.GetWeaponData(2)->WeaponLevelUpDataTemp()->DataTemp()->Attack_Radius, 0.2f);
  EXPECT_TRUE(data.GetWeaponData(2)->WeaponDataTemp()->IsLight());
  EXPECT_EQ(WeaponIds(data.GetWeaponDataByGroup(1)), (std::vector<int>{1, 3}));
  // An unknown group gives an empty list, while an unknown id below gives null.
  EXPECT_EQ(WeaponIds(data.GetWeaponDataByGroup(9)), std::vector<int>{});
  ASSERT_EQ(data.GetAllHeavenlyBodyData().size(), 2u);
  EXPECT_EQ(data.GetAllHeavenlyBodyData()[1]->HeavenlyBodyDataTemp()->DataTemp()->PrefabName, "Planet_Steel");
  EXPECT_EQ(data.GetHeavenlyBodyData(3), nullptr);
  EXPECT_EQ(data.GetWeaponData(4), nullptr);
  EXPECT_EQ(data.SelectHeavenlyBodyId(), 1);
}

// Weapon 2 was stored, so it leads, and Init appends the missing 1 and 3 after it. That order is
// also the order of the saved text.
TEST_F(Progress, RestoredRecordsComeFirstAndKeepTheirLevel) {
  PlayerData data =
      Restore(R"({"SelectHeavenlyBodyId":2,"_dicWeaponData":{"2":{"Id":2,"Level":3,"Extra":1}}})");
  data.Init();
  EXPECT_EQ(WeaponIds(data.GetAllWeaponData()), (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(data.GetWeaponData(2)->Level(), 3);
  EXPECT_EQ(data.GetWeaponData(2)->WeaponLevelUpDataTemp()->DataTemp()->Level, 3);
  EXPECT_EQ(data.GetWeaponData(2)->WeaponLevelUpDataTemp()->DataTemp()->Attack_Radius, 0.3f);
  // The stored selection of 2 is not taken over, and neither it nor the unknown Extra field is
  // written back.
  EXPECT_EQ(data.SelectHeavenlyBodyId(), 1);
  EXPECT_EQ(data.ToJson(),
            R"({"_dicWeaponData":{"2":{"Level":3,"Id":2},"1":{"Level":1,"Id":1},"3":{"Level":1,"Id":3}}})");
}

// Weapon 99 has no table row. The list queries leave it out, but a lookup by id returns it with a
// null template and saving writes it unchanged, so its level 4 is not lost.
TEST_F(Progress, RecordsWithoutATableRowAreKeptStoredAndSkippedByQueries) {
  PlayerData data = Restore(R"({"_dicWeaponData":{"99":{"Level":4,"Id":99},"1":{"Level":2,"Id":1}}})");
  engine::LogCapture log;
  data.Init();
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(WeaponIds(data.GetAllWeaponData()), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(WeaponIds(data.GetWeaponDataByGroup(1)), (std::vector<int>{1, 3}));
  ASSERT_NE(data.GetWeaponData(99), nullptr);
  EXPECT_EQ(data.GetWeaponData(99)->WeaponDataTemp(), nullptr);
  EXPECT_EQ(data.ToJson(), R"({"_dicWeaponData":{"99":{"Level":4,"Id":99},"1":{"Level":2,"Id":1},)"
                           R"("2":{"Level":1,"Id":2},"3":{"Level":1,"Id":3}}})");
}

// A level above the table and one below it are treated differently: 7 stays stored while row 3 is
// used, but 0 is replaced by 1 in the saved text too.
TEST_F(Progress, StoredLevelWithoutALevelRowStillStarts) {
  PlayerData data = Restore(R"({"_dicWeaponData":{"1":{"Level":7,"Id":1},"3":{"Level":0,"Id":3}}})");
  engine::LogCapture log;
  data.Init();
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "weapon 1 has no level 7 row"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "weapon 3 has no level 0 row"), 1);
  // Above the table: strikes with and shows the highest row; the stored level survives the next save.
  std::shared_ptr<WeaponData> high = data.GetWeaponData(1);
  EXPECT_EQ(high->WeaponLevelUpDataTemp()->DataTemp()->Level, 3);
  EXPECT_EQ(high->Level(), 3);
  // Row 3 is the highest, so levelling up does nothing and must not overwrite the stored 7.
  high->LevelUp();
  EXPECT_EQ(high->Level(), 3);
  // Below the table: raised to the lowest row.
  EXPECT_EQ(data.GetWeaponData(3)->Level(), 1);
  EXPECT_EQ(data.ToJson(), R"({"_dicWeaponData":{"1":{"Level":7,"Id":1},"3":{"Level":1,"Id":3},)"
                           R"("2":{"Level":1,"Id":2}}})");
}

// Levels the table lacks: weapon 1 has rows 1-3, weapon 3 rows 1, 2, 3 and 6 (4 and 5 are missing).
TEST_F(Progress, AStoredLevelTheTableLacksShowsAndLevelsUpFromTheLevelItStrikesWith) {
  files.WriteCsv("WeaponLevelUp_Item",
                 "Level,ID,Attack_Radius\n1,1,0.3\n2,1,0.4\n3,1,0.5\n1,2,0.2\n1,3,0.35\n2,3,0.5\n3,3,0.7\n"
                 "6,3,0.9\n");
  // Both the cached resources and the registered modules still hold the tables from SetUp, so both
  // are dropped before registering again.
  engine::Resources::ClearCache();
  DataModuleManger::ResetInstance();
  DataModuleManger::getInstance().RegisterDataModule();
  struct Case {
    int weapon;
    int stored;
    int shown;            // and struck with
    int afterLevelUp;     // shown and stored after one level-up; 0: none is possible
  };
  // A stored level without a row falls back to the nearest lower row, and a level-up goes to the
  // next row that exists. Weapon 3 stored at 5 shows 3, then rises to 6, skipping the missing 4
  // and 5. Stored at 99 it shows 6, the top row, and cannot rise.
  for (const Case& c : {Case{1, 50, 3, 0}, Case{1, 3, 3, 0}, Case{3, 5, 3, 6}, Case{3, 4, 3, 6}, Case{3, 2, 2, 3},
                        Case{3, 99, 6, 0}}) {
    SCOPED_TRACE(std::to_string(c.weapon) + " stored at " + std::to_string(c.stored));
    PlayerData data = Restore(R"({"_dicWeaponData":{")" + std::to_string(c.weapon) + R"(":{"Level":)" +
                              std::to_string(c.stored) + R"(,"Id":)" + std::to_string(c.weapon) + "}}}");
    data.Init();
    std::shared_ptr<WeaponData> record = data.GetWeaponData(c.weapon);
    EXPECT_EQ(record->Level(), c.shown);
    EXPECT_EQ(record->WeaponLevelUpDataTemp()->DataTemp()->Level, c.shown);
    // Level() reports the shown level, so the stored one can be seen only in the JSON. The search
    // includes the id to match this weapon's record.
    auto storedAs = [&](int level) {
      const std::string weapon = std::to_string(c.weapon);
      return data.ToJson().find("\"" + weapon + R"(":{"Level":)" + std::to_string(level) + R"(,"Id":)" + weapon + "}") !=
             std::string::npos;
    };
    // Init and the reads above must leave the stored level as it was.
    EXPECT_TRUE(storedAs(c.stored)) << data.ToJson();

    std::vector<std::pair<int, int>> events;
    auto token = EventManager::ActionOnWeaponLevelUp.Add([&](int id, int level) { events.emplace_back(id, level); });
    record->LevelUp();
    // The handler refers to this iteration's local events, so it has to be removed from the static
    // event before they go out of scope.
    EventManager::ActionOnWeaponLevelUp.Remove(token);
    if (c.afterLevelUp == 0) {
      EXPECT_TRUE(events.empty());
      EXPECT_EQ(record->Level(), c.shown);
      EXPECT_TRUE(storedAs(c.stored)) << data.ToJson();
    } else {
      EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{c.weapon, c.afterLevelUp}}));
      EXPECT_EQ(record->Level(), c.afterLevelUp);
      EXPECT_EQ(record->WeaponLevelUpDataTemp()->DataTemp()->Level, c.afterLevelUp);
      EXPECT_TRUE(storedAs(c.afterLevelUp)) << data.ToJson();
    }
  }
}

TEST_F(Progress, LevelUpAnnouncesThenSendsAnalytics) {
  PlayerData data;
  data.Init();
  crater_test::FakeActivity activity;
  engine::LogCapture log;
  std::vector<std::pair<int, int>> events;
  // Starts at a value the handler would not write here, so reading 0 later proves both that the
  // handler ran and that no activity call had been made by then.
  std::size_t callsAtEvent = 99;
  auto token = EventManager::ActionOnWeaponLevelUp.Add([&](int id, int level) {
    events.emplace_back(id, level);
    callsAtEvent = activity.calls.size();
  });
  std::shared_ptr<WeaponData> rocket = data.GetWeaponData(1);
  rocket->LevelUp();
  EXPECT_EQ(rocket->Level(), 2);
  EXPECT_EQ(rocket->WeaponLevelUpDataTemp()->DataTemp()->Attack_Radius, 0.4f);
  EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{1, 2}}));
  EXPECT_EQ(callsAtEvent, 0u);
  // The weapon id is part of the event name, and the new level is passed as text.
  EXPECT_EQ(activity.calls, (std::vector<ActivityCall>{{"unityLogEvent", {"LevelUp_Weapon_Id_1", "2"}}}));
  EXPECT_TRUE(log.Contains("LevelUp_Weapon_Id_1        2"));

  rocket->LevelUp();
  EXPECT_EQ(rocket->Level(), 3);
  EXPECT_TRUE(rocket->WeaponLevelUpDataTemp()->IsMaxLevel());
  // Cleared so that the third level-up, at the top row, can be seen to add nothing.
  activity.calls.clear();
  events.clear();
  rocket->LevelUp();  // at the maximum: nothing
  EXPECT_EQ(rocket->Level(), 3);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(activity.calls.empty());
  EventManager::ActionOnWeaponLevelUp.Remove(token);
}

// A second record with the same id is ignored, not merged or swapped in. The pointers are compared
// because the records' contents could look alike.
TEST_F(Progress, AddingAnIdThatIsPresentKeepsTheFirstRecord) {
  PlayerData data;
  data.Init();
  std::shared_ptr<WeaponData> first = data.GetWeaponData(1);
  auto other = std::make_shared<WeaponData>();
  other->Init(first->WeaponDataTemp());
  data.AddWeaponData(other);
  EXPECT_EQ(data.GetWeaponData(1), first);
  std::shared_ptr<HeavenlyBodyData> planet = data.GetHeavenlyBodyData(1);
  data.AddHeavenlyBodyData(std::make_shared<HeavenlyBodyData>(planet->HeavenlyBodyDataTemp()));
  EXPECT_EQ(data.GetHeavenlyBodyData(1), planet);
  EXPECT_EQ(data.GetAllHeavenlyBodyData().size(), 2u);
}

// Refused are empty, broken and cut-off texts, roots that are not objects, and a weapon table of
// the wrong type. Each must also fill in the error.
TEST(PlayerDataText, TextsThatAreNotProgressAreRefused) {
  for (const char* text : {"", "not json", "{\"_dicWeaponData\":", "[]", "null", "42",
                           R"({"_dicWeaponData":[]})", R"({"_dicWeaponData":"x"})"}) {
    std::string error;
    EXPECT_FALSE(PlayerData::FromJson(text, error).has_value()) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

// Texts a damaged or hostile save can hold: each is refused with a reason, never thrown on and
// never walked recursively.
TEST(PlayerDataText, HostileTextsAreRefusedWithAReason) {
  // The brackets balance, so depth is the only thing wrong with this text.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  struct Case {
    const char* title;
    std::string text;
    const char* reason;
  };
  // The depth limit holds wherever the nesting sits: at the root, as a whole record, or inside a
  // field.
  const Case cases[] = {
      {"NumberOutOfRange", R"({"_dicWeaponData":{"1":{"Level":1e400,"Id":1}}})", "number overflow"},
      {"NestedDeeplyAtTheTop", deep, "deeper than 512 levels"},
      {"NestedDeeplyInARecord", R"({"_dicWeaponData":{"1":)" + deep + "}}", "deeper than 512 levels"},
      {"NestedDeeplyInALevel", R"({"_dicWeaponData":{"1":{"Level":)" + deep + "}}}", "deeper than 512 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::string error;
    EXPECT_FALSE(PlayerData::FromJson(c.text, error).has_value());
    EXPECT_NE(error.find("the stored progress is not JSON"), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // The deep texts are over 200000 characters long, so this shows the reason does not quote them
    // in full.
    EXPECT_LT(error.size(), 400u);
  }
}

// A record within the depth limit but large is named in a few words, not dumped into the log.
TEST(PlayerDataText, SkippedRecordsAreDescribedNotDumped) {
  // 500 levels plus the two or three objects around them stay below the limit of 512, so the text
  // parses and only the record is rejected.
  const std::string nested = std::string(500, '[') + std::string(500, ']');
  std::string wide = "[1";
  // Starts at 1 because the first value is already there, giving 100000 in total.
  for (int i = 1; i < 100000; ++i) wide += ",1";
  wide += "]";
  engine::LogCapture log;
  std::string error;
  std::optional<PlayerData> data = PlayerData::FromJson(
      R"({"_dicWeaponData":{"1":)" + nested + R"(,"2":{"Level":)" + wide + R"(},"3":{"Id":)" + nested +
          R"(},"4":{"Level":2,"Id":4}}})",
      error);
  ASSERT_TRUE(data.has_value()) << error;
  ASSERT_EQ(log.Count(engine::LogLevel::Warning, "skipped the stored weapon record"), 3);
  for (const engine::LogLine& line : log.Lines()) EXPECT_LT(line.text.size(), 200u) << line.text.substr(0, 200);
  // Only the outermost array is described, and it holds a single value however deep it goes.
  EXPECT_TRUE(log.Contains("the record an array of 1 value is not an object"));
  EXPECT_TRUE(log.Contains("Level is an array of 100000 values, not a 32-bit integer"));
  EXPECT_TRUE(log.Contains("Id is an array of 1 value, not a 32-bit integer"));
  EXPECT_EQ(data->ToJson(), R"({"_dicWeaponData":{"4":{"Level":2,"Id":4}}})");
}

// Six records fail: key "x" and key "1 " with its trailing space, a string as a record, Level as a
// string, Level 2.5, and an Id above the 32-bit range. One bad record does not affect its
// neighbours.
TEST(PlayerDataText, UnreadableRecordsAreSkippedAndTheRestKept) {
  engine::LogCapture log;
  std::string error;
  std::optional<PlayerData> data = PlayerData::FromJson(
      R"({"_dicWeaponData":{"x":{"Level":2},"4":"str","5":{"Level":"3"},"6":{"Level":2.5},)"
      R"("7":{"Id":3000000000},"1 ":{},"3":{},"1":{"Level":2,"Id":1}}})",
      error);
  ASSERT_TRUE(data.has_value()) << error;
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "skipped the stored weapon record"), 6);
  // The empty record under key 3 is kept with the defaults Level 1 and Id 0; the Id is not taken
  // from the key.
  EXPECT_EQ(data->ToJson(), R"({"_dicWeaponData":{"3":{"Level":1,"Id":0},"1":{"Level":2,"Id":1}}})");
  // A missing, null or empty weapon table all mean no weapons, unlike an array or string there,
  // which refuses the text.
  for (const char* empty : {"{}", R"({"_dicWeaponData":null})", R"({"_dicWeaponData":{}})"}) {
    std::optional<PlayerData> none = PlayerData::FromJson(empty, error);
    ASSERT_TRUE(none.has_value()) << empty;
    EXPECT_EQ(none->ToJson(), R"({"_dicWeaponData":{}})");
  }
}

// A stored number in another form whose value is integral reads as that integer; any other value
// of Level or Id is a logged, skipped record.
TEST(PlayerDataText, IntegralNumbersInAnotherFormReadAsIntegers) {
  // Level and id are pasted into the JSON as written, so quotes and exponents reach the parser
  // unchanged.
  struct Case {
    const char* level;
    const char* id;
    std::optional<std::pair<int, int>> read;  // (Level, Id); none: skipped
  };
  using Read = std::pair<int, int>;
  // Both ends of the 32-bit range are accepted and one step beyond either is not. 1e300 can be
  // held as a double, so it costs only its record, whereas 1e400 overflows and refuses the whole
  // text. An explicit null is skipped too, although an absent field takes its default.
  const Case cases[] = {
      {"3", "4", Read{3, 4}},
      {"3.0", "4", Read{3, 4}},
      {"3e0", "4.00", Read{3, 4}},
      {"30e-1", "4E0", Read{3, 4}},
      {"-2.0", "4", Read{-2, 4}},
      {"2147483647.0", "4", Read{2147483647, 4}},
      {"-2147483648.0", "4", Read{-2147483648, 4}},
      {"2.5", "4", std::nullopt},
      {"3.0000001", "4", std::nullopt},
      {"3", "4.5", std::nullopt},
      {"2147483648.0", "4", std::nullopt},
      {"-2147483649.0", "4", std::nullopt},
      {"1e300", "4", std::nullopt},
      {"\"3\"", "4", std::nullopt},
      {"true", "4", std::nullopt},
      {"null", "4", std::nullopt},
      {"[3]", "4", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::string text =
        std::string(R"({"_dicWeaponData":{"4":{"Level":)") + c.level + R"(,"Id":)" + c.id + "}}}";
    SCOPED_TRACE(text);
    engine::LogCapture log;
    std::string error;
    std::optional<PlayerData> data = PlayerData::FromJson(text, error);
    ASSERT_TRUE(data.has_value()) << error;
    if (c.read) {
      EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
      // Saving writes the plain integer: 30e-1 comes back as 3.
      EXPECT_EQ(data->ToJson(), R"({"_dicWeaponData":{"4":{"Level":)" + std::to_string(c.read->first) + R"(,"Id":)" +
                                    std::to_string(c.read->second) + "}}}");
    } else {
      EXPECT_EQ(log.Count(engine::LogLevel::Warning, "skipped the stored weapon record \"4\""), 1);
      EXPECT_EQ(data->ToJson(), R"({"_dicWeaponData":{}})");
    }
  }
}

// Without modules Init logs two errors and adds nothing, leaving progress that can still be
// queried and saved.
TEST(PlayerDataText, InitWithoutRegisteredModulesLogsAndGoesOn) {
  DataModuleManger::ResetInstance();
  engine::LogCapture log;
  PlayerData data;
  data.Init();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "not registered"), 2);
  EXPECT_TRUE(data.GetAllWeaponData().empty());
  EXPECT_EQ(data.ToJson(), R"({"_dicWeaponData":{}})");
}

// Handlers run in the order they were added. The first records 3 * 10 + 2 = 32, then the two alike
// record -3 each.
TEST(EventManager, EveryHandlerRunsOncePerAddition) {
  std::vector<int> seen;
  auto a =
      EventManager::ActionOnWeaponLevelUp.Add([&](int id, int level) { seen.push_back(id * 10 + level); });
  auto b = EventManager::ActionOnWeaponLevelUp.Add([&](int id, int) { seen.push_back(-id); });
  auto again = EventManager::ActionOnWeaponLevelUp.Add([&](int id, int) { seen.push_back(-id); });
  EventManager::TriggerOnWeaponLevel(3, 2);
  EXPECT_EQ(seen, (std::vector<int>{32, -3, -3}));
  // A token stands for one addition, so removing b leaves its twin in place, and removing it again
  // reports false.
  EXPECT_TRUE(EventManager::ActionOnWeaponLevelUp.Remove(b));
  EXPECT_FALSE(EventManager::ActionOnWeaponLevelUp.Remove(b));
  seen.clear();
  EventManager::TriggerOnWeaponLevel(1, 5);
  EXPECT_EQ(seen, (std::vector<int>{15, -1}));
  EventManager::ActionOnWeaponLevelUp.Remove(a);
  EventManager::ActionOnWeaponLevelUp.Remove(again);
  // The event is shared by the whole process, so this holds only if earlier tests removed their
  // handlers as well.
  EXPECT_TRUE(EventManager::ActionOnWeaponLevelUp.Empty());
  seen.clear();
  EventManager::TriggerOnWeaponLevel(1, 5);
  EXPECT_TRUE(seen.empty());
}

// A handler that removes itself must not make the running pass skip the one after it: the first
// raise gives 1, 2 and the second only 2.
TEST(EventManager, HandlerMayRemoveItselfWhileRaised) {
  std::vector<int> seen;
  Action<int, int>::Token self = 0;
  // The token is known only after Add returns, so the handler captures the variable by reference
  // and reads it when it runs.
  self = EventManager::ActionOnWeaponLevelUp.Add([&](int, int) {
    seen.push_back(1);
    EventManager::ActionOnWeaponLevelUp.Remove(self);
  });
  auto other = EventManager::ActionOnWeaponLevelUp.Add([&](int, int) { seen.push_back(2); });
  EventManager::TriggerOnWeaponLevel(1, 2);
  EventManager::TriggerOnWeaponLevel(1, 3);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 2}));
  EventManager::ActionOnWeaponLevelUp.Remove(other);
}

}  // namespace
