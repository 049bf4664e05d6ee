#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/TempDir.h"

namespace {

// Runs the game headless for a second on a data directory and returns its exit code.
int RunGame(const std::filesystem::path& dataDir) {
  const std::string command = std::string(CRATER_EXE) + " --headless --frames 60 --data-dir " + dataDir.string() +
                              " >" + (dataDir / "out.log").string() + " 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct GameRun {
  int exitCode = -1;
  std::string log;
};

// Runs the game headless for a second through `sh`, after `setup` (shell commands that may
// limit the process), and returns its exit code and everything it logged. The log comes back
// through a pipe, so a limit on file writes does not reach it.
GameRun RunGameWith(const std::filesystem::path& dataDir, const std::string& setup = "") {
  const std::string command = setup + " exec " + std::string(CRATER_EXE) + " --headless --frames 60 --data-dir " +
                              dataDir.string() + " 2>&1";
  GameRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.log.append(buffer, got);
  const int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string StoredProgress(const std::filesystem::path& dataDir) {
  std::ifstream in(dataDir / "prefs.json");
  return nlohmann::json::parse(in).at("PlayerData").get<std::string>();
}

TEST(CraterProgress, FirstRunWritesEveryWeaponAtLevelOneOnQuit) {
  engine::TempDir dir;
  ASSERT_EQ(RunGame(dir.path), 0);
  const nlohmann::json progress = nlohmann::json::parse(StoredProgress(dir.path));
  ASSERT_EQ(progress.size(), 1u);
  const nlohmann::json& weapons = progress.at("_dicWeaponData");
  EXPECT_EQ(weapons.size(), 19u);
  for (const auto& [id, record] : weapons.items()) {
    EXPECT_EQ(record.at("Level"), 1) << id;
    EXPECT_EQ(record.at("Id").get<int>(), std::stoi(id));
  }
}

TEST(CraterProgress, StoredLevelsComeBackAndTheSameTextIsWrittenOnQuit) {
  engine::TempDir dir;
  ASSERT_EQ(RunGame(dir.path), 0);
  // Level two weapons up by hand in the stored text, as a player's earlier run would have.
  nlohmann::ordered_json progress = nlohmann::ordered_json::parse(StoredProgress(dir.path));
  progress["_dicWeaponData"]["3"]["Level"] = 4;
  progress["_dicWeaponData"]["7"]["Level"] = 2;
  const std::string stored = progress.dump();
  nlohmann::json prefs;
  prefs["PlayerData"] = stored;
  std::ofstream(dir.path / "prefs.json") << prefs.dump();

  ASSERT_EQ(RunGame(dir.path), 0);
  EXPECT_EQ(StoredProgress(dir.path), stored);
}

// A start with a preference file that is bad in one way or another: the game runs, exits 0, and
// says what it did with the file.
struct BadStart {
  const char* title;
  std::function<void(const std::filesystem::path& dataDir)> make;
  std::vector<const char*> logged;
  bool saves;  // whether this run's progress reaches prefs.json
  friend void PrintTo(const BadStart& start, std::ostream* out) { *out << start.title; }
};

class CraterBadStarts : public testing::TestWithParam<BadStart> {};

TEST_P(CraterBadStarts, RunAndSayWhatBecameOfTheFile) {
  engine::TempDir dir;
  GetParam().make(dir.path);
  const GameRun run = RunGameWith(dir.path);
  EXPECT_EQ(run.exitCode, 0) << run.log;
  for (const char* line : GetParam().logged) {
    EXPECT_NE(run.log.find(line), std::string::npos) << line << "\n" << run.log;
  }
  if (GetParam().saves) {
    EXPECT_EQ(nlohmann::json::parse(StoredProgress(dir.path)).at("_dicWeaponData").size(), 19u);
  } else {
    EXPECT_NE(run.log.find("quitting with progress that could not be saved"), std::string::npos) << run.log;
  }
}

std::string DeepBrackets() { return std::string(100000, '[') + std::string(100000, ']'); }

INSTANTIATE_TEST_SUITE_P(
    Starts, CraterBadStarts,
    testing::Values(
        BadStart{"NumberOutOfRange",
                 [](const std::filesystem::path& dataDir) {
                   std::ofstream(dataDir / "prefs.json") << R"({"PlayerData": "{}", "Volume": 1e400})";
                 },
                 {"number overflow", "prefs.json.corrupt"},
                 true},
        BadStart{"StoredProgressNestedDeeply",
                 [](const std::filesystem::path& dataDir) {
                   nlohmann::json prefs;
                   prefs["PlayerData"] = DeepBrackets();
                   std::ofstream(dataDir / "prefs.json") << prefs.dump();
                 },
                 {"The saved progress could not be read", "deeper than 512 levels", "PlayerData.Unreadable"},
                 true},
        BadStart{"PrefsFileIsADirectory",
                 [](const std::filesystem::path& dataDir) {
                   std::filesystem::create_directories(dataDir / "prefs.json");
                   std::ofstream(dataDir / "prefs.json" / "levels") << "kept";
                 },
                 {"could not be read (it is a directory)", "could not save"},
                 false}),
    [](const testing::TestParamInfo<BadStart>& param) { return param.param.title; });

TEST(CraterProgress, ADirectoryInPlaceOfThePreferenceFileIsLeftAsItWas) {
  engine::TempDir dir;
  std::filesystem::create_directories(dir.path / "prefs.json");
  std::ofstream(dir.path / "prefs.json" / "levels") << "kept";
  ASSERT_EQ(RunGameWith(dir.path).exitCode, 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path / "prefs.json"));
  EXPECT_FALSE(std::filesystem::exists(dir.path / "prefs.json.corrupt"));
  std::ifstream kept(dir.path / "prefs.json" / "levels");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), "kept");
}

// No file may grow past 0 bytes (with the signal for it ignored, writes fail as on a full disk):
// every save fails, the quit says so, and the game still exits 0.
TEST(CraterProgress, ASaveThatFailsAtQuitIsLoggedAndTheExitStatusStaysZero) {
  engine::TempDir dir;
  const GameRun run = RunGameWith(dir.path, "trap '' XFSZ; ulimit -f 0;");
  EXPECT_EQ(run.exitCode, 0) << run.log;
  EXPECT_NE(run.log.find("PlayerPrefs: could not save"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("Crater: quitting with progress that could not be saved"), std::string::npos) << run.log;
  EXPECT_FALSE(std::filesystem::exists(dir.path / "prefs.json"));
}

}  // namespace
