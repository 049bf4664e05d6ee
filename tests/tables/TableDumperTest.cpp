/*
 * Builds a five-row planet table in memory and dumps it under the schema found by name. One test
 * compares the whole text; the other cuts the bytes and checks the rows still printed, the false
 * result and the logged error. Both start from the same bytes, so changing a row changes what both
 * expect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <sstream>

#include "engine/core/Log.h"
#include "tables/TableSchemas.h"
#include "tables/tool/TableDumper.h"
#include "tables/tool/TableWriter.h"

namespace LocalModels {
namespace {

// The rows cover non-ASCII text, escaped characters, empty text, NaN and a float written with an
// exponent.
std::vector<std::uint8_t> Planets() {
  TableWriter writer;
  const struct {
    int id;
    const char* name;
    float defence;
  } rows[] = {{1, "地球", 0.0f},
              {2, "say \"hi\"\\\n", 0.3f},
              {3, "", 6.0f},
              {4, "x", std::numeric_limits<float>::quiet_NaN()},
              {5, "y", 1e-7f}};
  for (const auto& row : rows) {
    writer.BeginRow();
    // The calls name no column, so they must follow the schema's order: ID, Name, PrefabName,
    // Icon, Defensive.
    writer.WriteInt(row.id);
    writer.WriteText(row.name);
    writer.WriteText("Planet");
    writer.WriteText("Icon");
    writer.WriteFloat(row.defence);
    writer.EndRow();
  }
  return writer.Bytes();
}

TEST(TableDumper, OneObjectPerRowInColumnOrderWithShortestFloats) {
  std::ostringstream out;
  EXPECT_TRUE(TableDumper::Dump(*TableSchemas::Find("HeavenlyBody_Item"), Planets(), "planets", out));
  EXPECT_EQ(out.str(),
            "{\"ID\":1,\"Name\":\"地球\",\"PrefabName\":\"Planet\",\"Icon\":\"Icon\",\"Defensive\":0}\n"
            "{\"ID\":2,\"Name\":\"say \\\"hi\\\"\\\\\\n\",\"PrefabName\":\"Planet\",\"Icon\":\"Icon\","
            "\"Defensive\":0.3}\n"
            "{\"ID\":3,\"Name\":\"\",\"PrefabName\":\"Planet\",\"Icon\":\"Icon\",\"Defensive\":6}\n"
            "{\"ID\":4,\"Name\":\"x\",\"PrefabName\":\"Planet\",\"Icon\":\"Icon\",\"Defensive\":null}\n"
            "{\"ID\":5,\"Name\":\"y\",\"PrefabName\":\"Planet\",\"Icon\":\"Icon\",\"Defensive\":1e-07}\n");
}

TEST(TableDumper, BrokenFilePrintsTheRowsBeforeTheBreakAndTheReadersError) {
  std::vector<std::uint8_t> bytes = Planets();
  // The cut falls inside row 5, so rows 1 to 4 stay whole.
  bytes.resize(bytes.size() - 3);
  std::ostringstream out;
  engine::LogCapture log;
  EXPECT_FALSE(TableDumper::Dump(*TableSchemas::Find("HeavenlyBody_Item"), bytes, "cut.bytes", out));
  const std::string text = out.str();
  // Row 2's own line feed is printed escaped, so counting line ends counts rows.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text, "解析表数据出错！！！表名cut.bytes");
}

}  // namespace
}  // namespace LocalModels
