/*
 * Checks the loading of whole binary tables: a four-byte row count, then rows that go in file
 * order into a list and by key into a map. GroupFile and WriteGroup build the bytes and TableFiles
 * puts them where the loader looks. A model loads while it is constructed, so a test has to write
 * its file and open its LogCapture before that. The other tests cover duplicate keys, damaged
 * files, and the manager that loads a table on its first request.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tables/LocalModelManager.h"
#include "tables/TableFiles.h"
#include "tables/modelimpl/WeaponLevelUp_ItemModelImpl.h"
#include "tables/modelimpl/Weapon_ItemModelImpl.h"
#include "tables/tool/TableWriter.h"

namespace LocalModels {
namespace {

using Bytes = std::vector<std::uint8_t>;
using crater_test::TableFiles;

// Compared as a whole line, so the resource path at the end is part of what is checked.
const std::string kParseError = "解析表数据出错！！！表名Pack/ExcelData/WeaponGroup_Item";

// A weapon group row with its length field set to lengthField, whatever the real size.
void WriteGroup(TableWriter& writer, int id, const std::string& name, std::int16_t lengthField = 0) {
  // Leaves out BeginRow and EndRow so that the length field can be wrong. The writer then does not
  // count the row, and the caller has to set the row count.
  writer.WriteShort(lengthField);
  writer.WriteInt(id);
  writer.WriteText(name);
  writer.WriteText("Icon_" + std::to_string(id));
}

// Builds a well-formed file, with the writer keeping the row count. The icon is derived from the
// id, so id 3 gets "Icon_3".
Bytes GroupFile(const std::vector<std::pair<int, std::string>>& rows) {
  TableWriter writer;
  for (const auto& [id, name] : rows) {
    writer.BeginRow();
    writer.WriteInt(id);
    writer.WriteText(name);
    writer.WriteText("Icon_" + std::to_string(id));
    writer.EndRow();
  }
  return writer.Bytes();
}

// Takes the ids from the list and not from the map, so file order and duplicates stay visible.
std::vector<int> Ids(const Model::WeaponGroup_ItemModel& model) {
  std::vector<int> ids;
  for (const auto& row : model.GetAllElements()) ids.push_back(row->ID);
  return ids;
}

TEST(LocalModel, LoadsRowsInFileOrderAndByKey) {
  TableFiles files;
  Bytes bytes = GroupFile({{3, "投掷"}, {1, "穿透"}, {2, ""}});
  bytes.insert(bytes.end(), {0xDE, 0xAD});  // trailing bytes are never read
  files.Write("WeaponGroup_Item", bytes);
  engine::LogCapture log;
  Model::WeaponGroup_ItemModel model;
  EXPECT_EQ(Ids(model), (std::vector<int>{3, 1, 2}));
  ASSERT_NE(model.GetElementById(1), nullptr);
  EXPECT_EQ(model.GetElementById(1)->Name, "穿透");
  EXPECT_EQ(model.GetElementById(1)->Icon, "Icon_1");
  EXPECT_EQ(model.GetElementById(2)->Name, "");
  EXPECT_TRUE(log.Lines().empty());
}

TEST(LocalModel, RowLengthFieldsAreNeverTrusted) {
  TableFiles files;
  TableWriter writer;
  // The length fields claim 2, -7 and 32000, none of which is the real size. The end of a row is
  // found by reading its fields, so rows 2 and 3 come out right only if the claims are ignored.
  WriteGroup(writer, 1, "a", 2);
  WriteGroup(writer, 2, "bb", -7);
  WriteGroup(writer, 3, "ccc", 32000);
  Bytes bytes = writer.Bytes();
  // Byte 3 is the lowest byte of the big-endian count, so the file now starts with 0, 0, 0, 3.
  bytes[3] = 3;  // the writer counted no rows: set the count by hand
  files.Write("WeaponGroup_Item", bytes);
  Model::WeaponGroup_ItemModel model;
  EXPECT_EQ(Ids(model), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(model.GetElementById(3)->Name, "ccc");
}

TEST(LocalModel, LaterDuplicateKeyWinsTheMapAndBothStayListed) {
  TableFiles files;
  files.Write("WeaponGroup_Item", GroupFile({{5, "first"}, {6, "other"}, {5, "second"}}));
  Model::WeaponGroup_ItemModel model;
  EXPECT_EQ(Ids(model), (std::vector<int>{5, 6, 5}));
  EXPECT_EQ(model.GetElementById(5)->Name, "second");
  // List and map share the row object: the entry for key 5 is the third list element itself, not a
  // copy.
  EXPECT_EQ(model.GetElementById(5), model.GetAllElements()[2]);
}

TEST(LocalModel, ZeroOrNegativeRowCountIsAnEmptyTableWithoutLog) {
  // Read as signed numbers, the counts are 0, -1 and the smallest 32-bit integer. A complete row
  // still follows them and must stay unread.
  for (Bytes count : {Bytes{0, 0, 0, 0}, Bytes{0xFF, 0xFF, 0xFF, 0xFF}, Bytes{0x80, 0, 0, 0}}) {
    TableFiles files;
    Bytes bytes = GroupFile({{1, "ignored"}});
    std::copy(count.begin(), count.end(), bytes.begin());
    files.Write("WeaponGroup_Item", bytes);
    engine::LogCapture log;
    Model::WeaponGroup_ItemModel model;
    EXPECT_TRUE(model.GetAllElements().empty());
    EXPECT_TRUE(log.Lines().empty());
  }
}

TEST(LocalModel, BrokenFileKeepsTheRowsBeforeTheBreakWithOneParseError) {
  Bytes whole = GroupFile({{1, "a"}, {2, "bb"}, {3, "ccc"}});
  // Both texts include their two length bytes, 2 + 1 for "a" and 2 + 6 for "Icon_1", so row 0
  // takes 17 bytes.
  const std::size_t rowSize = 2 + 4 + 3 + 8;  // length, id, "a", "Icon_1"
  Bytes textLengthOne = whole;
  // Skips the count (4), row 0 (17) and row 1's length field and id (2 + 4); the last 1 picks the
  // low byte, at index 28. The length of "bb" goes from 4 to 1, which is below the minimum of 2.
  textLengthOne[4 + rowSize + 2 + 4 + 1] = 1;  // row 1's name length
  struct Case {
    const char* what;
    Bytes bytes;
    std::vector<int> kept;
  };
  for (const Case& c : {
           // Keeps five bytes of row 1: its length field and three of the four id bytes.
           Case{"cut inside row 1", Bytes(whole.begin(), whole.begin() + 4 + rowSize + 5), {1}},
           Case{"cut right after row 0", Bytes(whole.begin(), whole.begin() + 4 + rowSize), {1}},
           Case{"cut inside the count", Bytes(whole.begin(), whole.begin() + 3), {}},
           Case{"count larger than the rows",
                [&] {
                  Bytes b = whole;
                  // Promises nine rows where three exist; all three load before the fourth runs
                  // into the end of the data.
                  b[3] = 9;
                  return b;
                }(),
                {1, 2, 3}},
           Case{"text length below 2", textLengthOne, {1}},
       }) {
    TableFiles files;
    files.Write("WeaponGroup_Item", c.bytes);
    engine::LogCapture log;
    Model::WeaponGroup_ItemModel model;
    EXPECT_EQ(Ids(model), c.kept) << c.what;
    ASSERT_EQ(log.Lines().size(), 1u) << c.what;
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text, kParseError) << c.what;
    // A kept row must be in the map as well as in the list. With no rows kept, back() would have
    // nothing to return.
    if (!c.kept.empty()) {
      EXPECT_NE(model.GetElementById(c.kept.back()), nullptr) << c.what;
    }
  }
}

TEST(LocalModel, MissingOrEmptyFile) {
  TableFiles files;
  {
    engine::LogCapture log;
    Model::WeaponGroup_ItemModel model;
    EXPECT_TRUE(model.GetAllElements().empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, kParseError);
  }
  // An empty file has its own message, different from the one for a missing file above. The cache
  // is cleared because the path was already requested once and the earlier outcome could be
  // remembered.
  files.Write("WeaponGroup_Item", {});
  engine::Resources::ClearCache();
  engine::LogCapture log;
  Model::WeaponGroup_ItemModel model;
  EXPECT_TRUE(model.GetAllElements().empty());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
  EXPECT_EQ(log.Lines()[0].text, "Config file:Pack/ExcelData/WeaponGroup_Item not Find");
}

TEST(LocalModel, MissingKeyWarnsWithTheTableClassName) {
  TableFiles files;
  files.WriteSmallGame();
  engine::LogCapture log;
  ModelImpl::Weapon_ItemModelImpl table;
  // The table itself loads without trouble, so a key that is not in it gives a warning and not an
  // error.
  EXPECT_EQ(table.GetElementById(7), nullptr);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warning);
  EXPECT_EQ(log.Lines()[0].text, "LocalModels.ModelImpl.Weapon_ItemModelImpl find element Error key = 7");
}

TEST(LocalModel, LevelTableIsKeyedByLevel) {
  TableFiles files;
  // Both rows have level 1 and differ in ID. The key is Level, so they collide and the later row,
  // ID 11, wins; finding a row by weapon and level needs WeaponLevelUpDataModule.
  files.WriteCsv("WeaponLevelUp_Item", "Level,ID,Attack_Radius\n1,10,0.3\n1,11,0.4\n");
  Model::WeaponLevelUp_ItemModel model;
  ASSERT_EQ(model.GetAllElements().size(), 2u);
  EXPECT_EQ(model.GetElementById(1)->ID, 11);
  EXPECT_EQ(model.GetElementById(1)->Attack_Radius, 0.4f);
}

// A row type whose read reports failure, to see what the loader does after it.
class RefusingRow : public LocalBean {
 public:
  std::string GetFilename() const override { return "WeaponGroup_Item"; }
  std::unique_ptr<LocalBean> createBean() const override { return std::make_unique<RefusingRow>(); }

 protected:
  bool readImpl() override {
    // Takes the id first, so the failure comes from the return value and not from missing data.
    readInt();
    return false;
  }
};

class RefusingTable : public LocalModel<RefusingRow, int> {
 public:
  // The load has to start in this constructor: during the base constructor, virtual calls would
  // not reach the GetBuilder and GetBeanKey below.
  RefusingTable() { initialise(); }

 protected:
  std::unique_ptr<RefusingRow> GetBuilder() const override { return std::make_unique<RefusingRow>(); }
  int GetBeanKey(const RefusingRow&) const override { return 0; }
};

TEST(LocalModel, RowThatReportsFailureIsKeptAndEndsTheLoad) {
  TableFiles files;
  files.Write("WeaponGroup_Item", GroupFile({{1, "a"}, {2, "b"}}));
  engine::LogCapture log;
  RefusingTable table;
  EXPECT_EQ(table.GetAllElement().size(), 1u);
  // A refused row logs a line of its own before the parse error, while the damaged files above log
  // the parse error alone.
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0].text, "read resource file failed :: Pack/ExcelData/WeaponGroup_Item");
  EXPECT_EQ(log.Lines()[1].text, kParseError);
}

TEST(LocalModelManager, LoadsEachTableOnFirstRequestAndKeepsIt) {
  TableFiles files;
  files.WriteSmallGame();
  LocalModelManager manager;
  Model::Weapon_ItemModel& weapons = manager.GetWeapon_ItemModelInstance();
  // With the files gone and the cache cleared, the weapons can only come from the model the
  // manager kept. The planet table was not requested before, so it now loads empty with one error,
  // which shows that the manager does not load its tables up front.
  std::filesystem::remove(files.PathOf("Weapon_Item"));
  std::filesystem::remove(files.PathOf("HeavenlyBody_Item"));
  engine::Resources::ClearCache();
  EXPECT_EQ(&manager.GetWeapon_ItemModelInstance(), &weapons);
  EXPECT_EQ(manager.GetWeapon_ItemModelInstance().GetAllElements().size(), 3u);
  engine::LogCapture log;
  EXPECT_TRUE(manager.GetHeavenlyBody_ItemModelInstance().GetAllElements().empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "HeavenlyBody_Item"), 1);
  EXPECT_EQ(manager.GetWeaponGroup_ItemModelInstance().GetAllElements().size(), 2u);
  EXPECT_EQ(manager.GetWeaponLevelUp_ItemModelInstance().GetAllElements().size(), 9u);
}

}  // namespace
}  // namespace LocalModels
