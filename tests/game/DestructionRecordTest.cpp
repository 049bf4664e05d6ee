// The best destroyed share per planet in the preference store: what is offered is kept when it
// is a new best, stored under "Crater.Destruction" as a JSON object, read back by a new record,
// and unreadable stored text degrades to no best with a log line.
#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/EngineFixture.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/DestructionRecord.h"

namespace {

class DestructionRecordTest : public engine::EngineTest {
 protected:
  static nlohmann::json Stored() {
    return nlohmann::json::parse(engine::PlayerPrefs::GetString(DestructionRecord::PrefKey, "null"));
  }
};

TEST_F(DestructionRecordTest, KeepsOnlyNewBestsAndTheirStoreRoundTrips) {
  DestructionRecord record;
  record.Load();
  EXPECT_EQ(record.Best(1), 0.0f);
  record.Offer(1, 0.25f);
  record.Offer(1, 0.10f);  // after a reset: lower, the best stays
  record.Offer(2, 0.5f);
  record.Offer(2, std::numeric_limits<float>::quiet_NaN());
  record.Offer(3, 7.0f);  // beyond all: capped at the whole planet
  EXPECT_EQ(record.Best(1), 0.25f);
  EXPECT_EQ(record.Best(2), 0.5f);
  EXPECT_EQ(record.Best(3), 1.0f);
  EXPECT_EQ(record.Best(4), 0.0f);
  record.Save();
  EXPECT_EQ(Stored(), (nlohmann::json{{"1", 0.25f}, {"2", 0.5f}, {"3", 1.0f}}));

  DestructionRecord reread;
  reread.Load();
  EXPECT_EQ(reread.Best(1), 0.25f);
  EXPECT_EQ(reread.Best(2), 0.5f);
  EXPECT_EQ(reread.Best(3), 1.0f);
}

TEST_F(DestructionRecordTest, StrikesKeepBestsInMemoryAndSaveStoresThem) {
  DestructionRecord record;
  record.Load();
  record.Offer(1, 0.2f);
  record.Offer(1, 0.35f);
  EXPECT_TRUE(Stored().is_null()) << "no file written from a strike";
  EXPECT_FLOAT_EQ(record.Best(1), 0.35f);
  record.Save();  // a reset, a planet change, a pause or the quit
  EXPECT_FLOAT_EQ(Stored()["1"].get<float>(), 0.35f);
  record.Offer(1, 0.4f);
  EXPECT_FLOAT_EQ(Stored()["1"].get<float>(), 0.35f);
  record.Save();
  EXPECT_FLOAT_EQ(Stored()["1"].get<float>(), 0.4f);
}

TEST_F(DestructionRecordTest, UnreadableStoredTextLogsAndCountsAsNoBest) {
  struct Case {
    const char* name;
    std::string stored;
    float bestOfOne;
    int warnings;
  };
  const Case cases[] = {
      {"not JSON", "{\"1\": 0.5", 0.0f, 1},
      {"not an object", "[0.5]", 0.0f, 1},
      {"a bad id beside a good one", R"({"x": 0.3, "1": 0.5})", 0.5f, 1},
      {"a share that is not a number", R"({"1": "half"})", 0.0f, 1},
      {"a share beyond the planet", R"({"1": 2.5})", 0.0f, 1},
      {"a negative share", R"({"1": -0.5})", 0.0f, 1},
      {"empty", "", 0.0f, 0},
      // Named in a few words: printing the value whole would recurse as deep as it nests and
      // copy all of it into the line.
      {"a share nested a hundred thousand deep",
       R"({"1": )" + std::string(100000, '[') + std::string(100000, ']') + "}", 0.0f, 1},
      {"a share that is a long text", R"({"1": ")" + std::string(100000, 'x') + "\"}", 0.0f, 1},
      {"a share beyond float range", R"({"1": 1e300})", 0.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::PlayerPrefs::SetString(DestructionRecord::PrefKey, c.stored);
    engine::LogCapture log;
    DestructionRecord record;
    record.Load();
    EXPECT_EQ(record.Best(1), c.bestOfOne);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "DestructionRecord"), c.warnings);
    for (const engine::LogLine& line : log.Lines()) EXPECT_LT(line.text.size(), 200u);
    record.Offer(2, 0.125f);  // a later best writes a clean object
    record.Save();
    EXPECT_EQ(Stored()["2"], 0.125f);
  }
}

TEST_F(DestructionRecordTest, LeavesThePlayersProgressAlone) {
  engine::PlayerPrefs::SetString("PlayerData", "progress text");
  DestructionRecord record;
  record.Load();
  record.Offer(1, 0.5f);
  record.Save();
  EXPECT_EQ(engine::PlayerPrefs::GetString("PlayerData"), "progress text");
}

}  // namespace
