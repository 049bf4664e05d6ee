/*
 * Follows table data from CSV text to the binary table bytes, and in the first test on through the
 * file loader to typed rows. Good input is judged by its result. Bad input must give ok == false
 * and an error that contains a given fragment, such as the row and the column.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "tables/TableFiles.h"
#include "tables/TableSchemas.h"
#include "tables/model/Weapon_ItemModel.h"
#include "tables/tool/CsvTableCompiler.h"

namespace LocalModels {
namespace {

// Dereferences the lookup result at once, so name must be a table that TableSchemas knows.
const TableSchema& Schema(const char* name) { return *TableSchemas::Find(name); }

TEST(CsvTableCompiler, ColumnsInAnyOrderReachTheirFieldsThroughTheGameReader) {
  crater_test::TableFiles files;
  // The header order differs from the file's column order; quoting, CRLF, a BOM and Chinese text.
  files.WriteCsv("Weapon_Item",
                 "\xEF\xBB\xBF"
                 "BoomSound,GroupId,MoveSpeed,AttackInsert,IsLight,IsPress,CellInfo,Amount,"
                 "PrefabName,Icon,Name,ID\r\n"
                 "Boom,4,12.5,0.3,1,2,\"3,2,1.5\",6,YunShi,Icon_YunShi,\"陨石 \"\"雨\"\"\",9\r\n"
                 "  ,1, -2 ,1e-3,0,0,,1,TNT,,TNT炸药,-4\r\n");
  // Capture starts before the model is made, so the check for no log lines at the end covers the
  // load.
  engine::LogCapture log;
  Model::Weapon_ItemModel model;
  ASSERT_EQ(model.GetAllElements().size(), 2u);
  const Bean::Weapon_Item& w = *model.GetAllElements()[0];
  EXPECT_EQ(w.ID, 9);
  EXPECT_EQ(w.Name, "陨石 \"雨\"");
  EXPECT_EQ(w.Icon, "Icon_YunShi");
  EXPECT_EQ(w.PrefabName, "YunShi");
  EXPECT_EQ(w.Amount, 6);
  EXPECT_EQ(w.CellInfo, "3,2,1.5");
  // The row keeps the raw integer 2; deciding which values count as on is left to WeaponDataItem.
  EXPECT_EQ(w.IsPress, 2);
  EXPECT_EQ(w.IsLight, 1);
  EXPECT_EQ(w.AttackInsert, 0.3f);
  EXPECT_EQ(w.MoveSpeed, 12.5f);
  EXPECT_EQ(w.GroupId, 4);
  EXPECT_EQ(w.BoomSound, "Boom");
  const Bean::Weapon_Item& tnt = *model.GetAllElements()[1];
  EXPECT_EQ(tnt.ID, -4);
  // The cell is " -2 ", so blanks around a number are dropped before it is parsed.
  EXPECT_EQ(tnt.MoveSpeed, -2.0f);
  EXPECT_EQ(tnt.AttackInsert, 0.001f);
  EXPECT_EQ(tnt.CellInfo, "");
  // The cell holds two blanks and no quotes, and comes back empty.
  EXPECT_EQ(tnt.BoomSound, "");
  EXPECT_TRUE(log.Lines().empty());
}

TEST(CsvTableCompiler, HeaderOnlyIsAnEmptyTable) {
  CsvTableCompiler::Result result = CsvTableCompiler::Compile(Schema("WeaponGroup_Item"), "Icon,ID,Name\n");
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.rows, 0);
  // These four bytes are the row count, and without rows nothing follows it.
  EXPECT_EQ(result.bytes, (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST(CsvTableCompiler, ProblemsAreClearErrors) {
  struct Case {
    const char* csv;
    const char* message;  // a fragment of the expected error
  };
  const Case cases[] = {
      {"", "no header row"},
      {"ID,Name,Icon,Colour\n", "unknown column \"Colour\""},
      {"ID,Name\n1,a\n", "missing column \"Icon\""},
      {"ID,Name,Icon,Name\n", "column \"Name\" appears twice"},
      {"ID,Name,Icon\n1,a\n", "row 1 has 2 cells; the header has 3"},
      {"ID,Name,Icon\n1,a,b\nx,a,b\n", "row 2, column ID: \"x\" is not a 32-bit integer"},
      {"ID,Name,Icon\n3000000000,a,b\n", "is not a 32-bit integer"},
      {"ID,Name,Icon\n1.5,a,b\n", "is not a 32-bit integer"},
      {"ID,Name,Icon\n,a,b\n", "column ID: \"\" is not a 32-bit integer"},
      {"ID,Name,Icon\n1,\"a,b\n", "broken CSV"},
      {"ID,Name,Icon\n1,a\"b\",c\n", "broken CSV"},
      {"ID,Name,Icon\n1,\xFF,b\n", "not UTF-8: invalid byte on line 2"},
  };
  for (const Case& c : cases) {
    CsvTableCompiler::Result result = CsvTableCompiler::Compile(Schema("WeaponGroup_Item"), c.csv);
    EXPECT_FALSE(result.ok) << c.csv;
    EXPECT_NE(result.error.find(c.message), std::string::npos) << c.csv << " gave: " << result.error;
  }
  // 1e60 is a well-formed number but too large for a 32-bit float, and 0.5x starts as a number but
  // has a character left over. Both are refused, as are nan and inf, which many number parsers
  // accept.
  for (const char* badFloat : {"abc", "nan", "inf", "1e60", "0.5x"}) {
    std::string csv = std::string("Level,ID,Attack_Radius\n1,1,") + badFloat + "\n";
    CsvTableCompiler::Result result = CsvTableCompiler::Compile(Schema("WeaponLevelUp_Item"), csv);
    EXPECT_FALSE(result.ok) << badFloat;
    EXPECT_NE(result.error.find("column Attack_Radius"), std::string::npos) << result.error;
  }
}

// The length field is a signed 16-bit number that also counts its own two bytes, so the longest
// text is 32767 - 2 = 32765 bytes. The 32766 bytes used here are the first size that does not fit.
TEST(CsvTableCompiler, TextTooLongForItsLengthFieldIsAnError) {
  std::string csv = "ID,Name,Icon\n1," + std::string(32766, 'a') + ",b\n";
  CsvTableCompiler::Result result = CsvTableCompiler::Compile(Schema("WeaponGroup_Item"), csv);
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("row 1, column Name: the text is 32766 bytes long"), std::string::npos)
      << result.error;
}

}  // namespace
}  // namespace LocalModels
