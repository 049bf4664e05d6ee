/*
 * Runs the crater-tables program as a child process and checks its exit code, standard output and
 * standard error. Each test writes its input files into a scratch folder, calls Tool with a
 * "build" or "dump" command line, and compares the captured text or the files left behind. The
 * good path goes from CSV to binary table and back to JSON lines; the other tests feed bad input
 * and check that the message names the cause.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// What one run left behind; exitCode is -1 when the command did not exit normally.
struct ToolRun {
  int exitCode;
  std::string out;
  std::string err;
};

// Binary mode keeps the bytes as they are, which the test that cuts a table short relies on. A
// file that cannot be opened reads as an empty string.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// Runs crater-tables in a scratch folder of its own.
class CraterTablesTool : public testing::Test {
 protected:
  void SetUp() override {
    // The test's name and the process id keep tests that run at the same time in separate
    // processes out of each other's folders.
    dir = fs::temp_directory_path() /
          ("crater-tool-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
           std::to_string(::getpid()));
    // A process id can come round again, so leftovers of an earlier run are cleared before the
    // folder is made.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the tool through the shell and waits for it to end, then reads both streams back from
  // files. The next call overwrites those files, so a result holds copies of the text.
  ToolRun Tool(const std::string& args) const {
    // The arguments are pasted in unquoted, so the shell splits them at spaces: paths given here
    // must contain none.
    std::string command = std::string(CRATER_TABLES_EXE) + " " + args + " >" + (dir / "out").string() +
                          " 2>" + (dir / "err").string();
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(dir / "out"), ReadText(dir / "err")};
  }

  fs::path dir;
};

// The CSV has GroupId first while the dump prints it near the end, so columns must be matched by
// their header names and not by position. The quoted cell "2,2,0.6" must stay one value, and the
// empty cells of the second row must come back as empty strings.
TEST_F(CraterTablesTool, BuildThenDumpGivesTheRowsBack) {
  WriteText(
      dir / "weapons.csv",
      "GroupId,ID,Name,Icon,PrefabName,Amount,CellInfo,IsPress,IsLight,AttackInsert,MoveSpeed,BoomSound\n"
      "1,1,火箭弹,Icon_A,HuoJianDan,4,\"2,2,0.6\",0,0,0.3,20,Boom\n"
      "3,14,激光,Icon_B,JiGuang,1,,1,1,0.1,0,\n");
  const fs::path table = dir / "sub" / "Weapon_Item.bytes";  // the tool makes the missing folder
  ToolRun build = Tool("build Weapon_Item " + (dir / "weapons.csv").string() + " " + table.string());
  ASSERT_EQ(build.exitCode, 0) << build.err;
  EXPECT_EQ(build.err, "");
  ToolRun dump = Tool("dump " + table.string() + " --schema Weapon_Item");
  EXPECT_EQ(dump.exitCode, 0) << dump.err;
  EXPECT_EQ(dump.err, "");
  EXPECT_EQ(dump.out,
            "{\"ID\":1,\"Name\":\"火箭弹\",\"Icon\":\"Icon_A\",\"PrefabName\":\"HuoJianDan\",\"Amount\":4,"
            "\"CellInfo\":\"2,2,0.6\",\"IsPress\":0,\"IsLight\":0,\"AttackInsert\":0.3,\"MoveSpeed\":20,"
            "\"GroupId\":1,\"BoomSound\":\"Boom\"}\n"
            "{\"ID\":14,\"Name\":\"激光\",\"Icon\":\"Icon_B\",\"PrefabName\":\"JiGuang\",\"Amount\":1,"
            "\"CellInfo\":\"\",\"IsPress\":1,\"IsLight\":1,\"AttackInsert\":0.1,\"MoveSpeed\":0,"
            "\"GroupId\":3,\"BoomSound\":\"\"}\n");
}

// A failed build must leave an existing table untouched, so the output file starts with a known
// text that is compared after the failures.
TEST_F(CraterTablesTool, BadCsvFailsClearlyAndKeepsTheOldTable) {
  const fs::path out = dir / "WeaponGroup_Item.bytes";
  WriteText(out, "old");
  struct Case {
    const char* csv;
    const char* message;
  };
  // Rows are counted from 1 without the header: in the third case "1,a,b" is row 1 and "two,a,b"
  // is row 2, whose ID is not a number. The good row before it must not reach the table either.
  for (const Case& c : {Case{"ID,Name,Icon,Colour\n1,a,b,c\n", "unknown column \"Colour\""},
                        Case{"ID,Icon\n1,b\n", "missing column \"Name\""},
                        Case{"ID,Name,Icon\n1,a,b\ntwo,a,b\n", "row 2, column ID"}}) {
    WriteText(dir / "groups.csv", c.csv);
    ToolRun build = Tool("build WeaponGroup_Item " + (dir / "groups.csv").string() + " " + out.string());
    EXPECT_NE(build.exitCode, 0) << c.csv;
    EXPECT_NE(build.err.find(c.message), std::string::npos) << build.err;
    EXPECT_NE(build.err.find("groups.csv"), std::string::npos) << build.err;
    EXPECT_EQ(ReadText(out), "old");
  }
  ToolRun unknown = Tool("build Planets " + (dir / "groups.csv").string() + " " + out.string());
  EXPECT_NE(unknown.exitCode, 0);
  // The command line holds WeaponGroup_Item but not the text Weapon_Item, so finding it here shows
  // that the message lists the known schemas.
  EXPECT_NE(unknown.err.find("Weapon_Item"), std::string::npos) << "lists the schemas: " << unknown.err;
  ToolRun missing = Tool("build WeaponGroup_Item " + (dir / "none.csv").string() + " " + out.string());
  EXPECT_NE(missing.exitCode, 0);
  EXPECT_EQ(ReadText(out), "old");
}

TEST_F(CraterTablesTool, DumpOfABrokenFileShowsTheRowsBeforeTheBreakAndTheReadersLog) {
  WriteText(dir / "levels.csv", "Level,ID,Attack_Radius\n1,1,0.3\n2,1,0.45\n");
  ASSERT_EQ(
      Tool("build WeaponLevelUp_Item " + (dir / "levels.csv").string() + " " + (dir / "t.bytes").string())
          .exitCode,
      0);
  std::string bytes = ReadText(dir / "t.bytes");
  // One byte less leaves the second and last row incomplete while the first stays whole, so the
  // dump must print exactly one row and still exit with 1.
  WriteText(dir / "t.bytes", bytes.substr(0, bytes.size() - 1));
  ToolRun dump = Tool("dump " + (dir / "t.bytes").string() + " --schema WeaponLevelUp_Item");
  EXPECT_EQ(dump.exitCode, 1);
  EXPECT_EQ(dump.out, "{\"Level\":1,\"ID\":1,\"Attack_Radius\":0.3}\n");
  EXPECT_NE(dump.err.find("解析表数据出错！！！表名" + (dir / "t.bytes").string()), std::string::npos)
      << dump.err;
}

// Inputs that cannot be read fail with the reason, not the C++ library's message or a crash.
TEST_F(CraterTablesTool, InputsThatCannotBeReadFailWithTheReason) {
  fs::create_directories(dir / "folder.csv");
  // resize_file needs an existing file, so an empty one is made first. 100 << 20 gives the
  // 104857600 bytes named in the message, and the limit of 67108864 is 64 << 20.
  WriteText(dir / "huge.bytes", "");
  fs::resize_file(dir / "huge.bytes", std::uintmax_t{100} << 20);  // sparse: nothing on disk
  const fs::path out = dir / "WeaponGroup_Item.bytes";
  struct Case {
    std::string args;
    const char* message;
  };
  for (const Case& c : {Case{"build WeaponGroup_Item " + (dir / "folder.csv").string() + " " + out.string(),
                             "folder.csv: it is a directory"},
                        Case{"build WeaponGroup_Item " + (dir / "none.csv").string() + " " + out.string(),
                             "none.csv: it does not exist"},
                        Case{"dump " + (dir / "huge.bytes").string() + " --schema WeaponGroup_Item",
                             "huge.bytes: it is 104857600 bytes, over the limit of 67108864 bytes"}}) {
    ToolRun run = Tool(c.args);
    EXPECT_EQ(run.exitCode, 1) << c.args;
    EXPECT_NE(run.err.find("crater-tables: cannot read"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // The failed builds must not leave an empty or partial table at the output path.
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST_F(CraterTablesTool, ShippedWeaponTableCompiles) {
  ToolRun build = Tool(std::string("build Weapon_Item ") + CRATER_TABLES_CSV_DIR + "/Weapon_Item.csv " +
                       (dir / "w.bytes").string());
  ASSERT_EQ(build.exitCode, 0) << build.err;
  ToolRun dump = Tool("dump " + (dir / "w.bytes").string() + " --schema Weapon_Item");
  EXPECT_EQ(dump.exitCode, 0) << dump.err;
  // The dump ends each row with a newline, so counting newlines counts rows: the shipped table
  // must hold 19 weapons.
  EXPECT_EQ(std::count(dump.out.begin(), dump.out.end(), '\n'), 19);
}

}  // namespace
