#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

}  // namespace
