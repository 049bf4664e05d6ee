// Test support: a fresh resource root holding only the table files a test writes, and an empty
// module registry; both are put back when the test ends.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/Resources.h"
#include "tables/TableSchemas.h"
#include "tables/data/DataModuleManger.h"
#include "tables/tool/CsvTableCompiler.h"

namespace crater_test {

// The resource roots and the module registry are shared by the whole process, so keep one object
// alive for as long as a test reads tables, and do not let two overlap.
class TableFiles {
 public:
  // The old roots are copied in the initialiser list, before the body replaces them.
  TableFiles() : previousRoots(engine::Resources::Roots()) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    // Test name and process id keep parallel test processes apart: a test named Loads in process
    // 42 gets crater-Loads-42. Outside a running test there is no test info, and "test" stands in
    // for the name.
    root = std::filesystem::temp_directory_path() /
           ("crater-" + std::string(test ? test->name() : "test") + "-" + std::to_string(::getpid()));
    // Clears what an earlier run under the same name and id may have left; a missing directory is
    // no error.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Pack" / "ExcelData");
    engine::Resources::SetRoots({root});
    DataModuleManger::ResetInstance();
  }

  ~TableFiles() {
    DataModuleManger::ResetInstance();
    engine::Resources::SetRoots(previousRoots);
    // With an error code, a failed removal does not throw out of the destructor, which would end
    // the process.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  // A copy would delete the directory and restore the roots a second time.
  TableFiles(const TableFiles&) = delete;
  TableFiles& operator=(const TableFiles&) = delete;

  // The file of the resource "Pack/ExcelData/<table>".
  std::filesystem::path PathOf(std::string_view table) const {
    return root / "Pack" / "ExcelData" / (std::string(table) + ".bytes");
  }

  void Write(std::string_view table, const std::vector<std::uint8_t>& bytes) const {
    // Truncation makes a second write of the same table replace the first.
    std::ofstream out(PathOf(table), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Compiles CSV text for the table of that name and writes it.
  void WriteCsv(std::string_view table, std::string_view csv) const {
    const LocalModels::TableSchema* schema = LocalModels::TableSchemas::Find(table);
    // A failed assertion leaves this function but not the test that called it, which then runs on
    // without the new file.
    ASSERT_NE(schema, nullptr) << table;
    LocalModels::CsvTableCompiler::Result result = LocalModels::CsvTableCompiler::Compile(*schema, csv);
    ASSERT_TRUE(result.ok) << result.error;
    Write(table, result.bytes);
  }

  // A small consistent game: planets 1-2, groups 1-2, weapons 1-3, weapon levels 1-3 each.
  void WriteSmallGame() const {
    WriteCsv("HeavenlyBody_Item",
             "ID,Name,PrefabName,Icon,Defensive\n1,地球,Planet_Earth,Icon_Earth,0\n"
             "2,钢铁星,Planet_Steel,Icon_Steel,0.5\n");
    WriteCsv("WeaponGroup_Item", "ID,Name,Icon\n1,投掷,Icon_G1\n2,光束,Icon_G2\n");
    // The quotes keep 2,2,0.6 together as one CellInfo cell; the other two weapons leave that cell
    // empty.
    WriteCsv(
        "Weapon_Item",
        "ID,Name,Icon,PrefabName,Amount,CellInfo,IsPress,IsLight,AttackInsert,MoveSpeed,GroupId,BoomSound\n"
        "1,火箭弹,I1,HuoJianDan,4,\"2,2,0.6\",0,0,1,20,1,B1\n"
        "2,激光,I2,JiGuang,1,,1,1,0.1,0,2,B2\n"
        "3,陨石,I3,YunShi,1,,0,0,1.5,15,1,B3\n");
    // Level comes before ID here, so the row 2,1,0.4 is weapon 1 at level 2.
    WriteCsv("WeaponLevelUp_Item",
             "Level,ID,Attack_Radius\n1,1,0.3\n2,1,0.4\n3,1,0.5\n1,2,0.2\n2,2,0.25\n3,2,0.3\n"
             "1,3,0.35\n2,3,0.5\n3,3,0.7\n");
  }

  const std::filesystem::path& Root() const { return root; }

 private:
  std::filesystem::path root;
  std::vector<std::filesystem::path> previousRoots;
};

}  // namespace crater_test
