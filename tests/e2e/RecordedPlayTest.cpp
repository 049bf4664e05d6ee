// Replays of real play (recorded under Xvfb with xdotool driving the real window) through the
// real game: the main scene, offscreen, the desktop activity's analytics and simulated adverts.
// What is checked is what the player and the publisher see: the analytics log and its order, the
// stored progress after the pause and the quit, and the pictures.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/TempDir.h"
#include "engine/render/Texture2D.h"
#include "platform/SdlPlatform.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRecordings = CRATER_E2E_DIR;

bool GlAvailable() {
  static const bool available = [] {
    platform::SdlPlatform::Options options;
    options.headless = true;
    options.width = 16;
    options.height = 16;
    options.audio = false;
    return platform::SdlPlatform::Create(options) != nullptr;
  }();
  return available;
}

// Every test here replays through real GL frames.
class RecordedPlay : public testing::Test {
 protected:
  void SetUp() override {
    if (!GlAvailable()) GTEST_SKIP() << "No OpenGL 3.3 or GL ES 3.0 context could be created on this machine.";
  }
};

struct Replay {
  int exitCode = -1;
  std::string log;
};

// Runs `crater --headless --replay` on a recording with its progress in `dataDir`.
Replay RunReplay(const fs::path& recording, const fs::path& dataDir, const std::vector<std::string>& screenshotsAt = {}) {
  fs::create_directories(dataDir);
  const fs::path logFile = dataDir.parent_path() / (dataDir.filename().string() + ".log");
  std::string command = std::string(CRATER_EXE) + " --headless --replay " + recording.string() + " --data-dir " +
                        dataDir.string();
  for (const std::string& shot : screenshotsAt) command += " --screenshot-at " + shot;
  command += " >" + logFile.string() + " 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(logFile);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(std::istreambuf_iterator<char>(in), {})};
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Event {
  double time;
  std::string name;  // "key" or "key=value"
};

std::vector<Event> ReadAnalytics(const fs::path& dataDir) {
  std::vector<Event> events;
  std::ifstream in(dataDir / "analytics.jsonl");
  for (std::string line; std::getline(in, line);) {
    const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
    if (!event.is_object() || !event.contains("key") || !event.contains("value") || !event.contains("time")) {
      ADD_FAILURE() << "not an analytics event: " << line;
      continue;
    }
    const std::string key = event["key"].get<std::string>();
    const std::string value = event["value"].is_string() ? event["value"].get<std::string>() : event["value"].dump();
    events.push_back({event["time"].get<double>(), value.empty() ? key : key + "=" + value});
  }
  return events;
}

bool IsStay(const Event& event) { return event.name.starts_with("Planet_LengthOfStay_Id_"); }

// The events in order without the periodic stay reports, each run of one event (a salvo's
// strikes) told once.
std::vector<std::string> Storyline(const std::vector<Event>& events) {
  std::vector<std::string> story;
  for (const Event& event : events) {
    if (IsStay(event) || (!story.empty() && story.back() == event.name)) continue;
    story.push_back(event.name);
  }
  return story;
}

std::optional<double> TimeOf(const std::vector<Event>& events, const std::string& name) {
  const auto it = std::find_if(events.begin(), events.end(), [&](const Event& e) { return e.name == name; });
  return it == events.end() ? std::nullopt : std::optional<double>(it->time);
}

// Weapon id -> level, from the stored progress in prefs.json.
std::map<int, int> WeaponLevels(const fs::path& dataDir) {
  std::map<int, int> levels;
  const nlohmann::json prefs = nlohmann::json::parse(ReadFile(dataDir / "prefs.json"), nullptr, false);
  if (!prefs.is_object() || !prefs.contains("PlayerData") || !prefs["PlayerData"].is_string()) return levels;
  const nlohmann::json progress = nlohmann::json::parse(prefs["PlayerData"].get<std::string>(), nullptr, false);
  if (!progress.is_object() || !progress.contains("_dicWeaponData")) return levels;
  for (const auto& [id, weapon] : progress["_dicWeaponData"].items()) levels[std::stoi(id)] = weapon.value("Level", 0);
  return levels;
}

// Mean difference of the RGB channels of two pictures over the square of `radius` pixels around
// a point given from the top-left, as a recorded pointer is (0..255).
double MeanDifference(const engine::Texture2D& a, const engine::Texture2D& b, int x, int yFromTop, int radius) {
  double sum = 0.0;
  int count = 0;
  for (int y = yFromTop - radius; y <= yFromTop + radius; ++y) {
    for (int px = x - radius; px <= x + radius; ++px) {
      const std::size_t at = (static_cast<std::size_t>(a.height - 1 - y) * static_cast<std::size_t>(a.width) +
                              static_cast<std::size_t>(px)) * 4;
      for (std::size_t c = 0; c < 3; ++c) sum += std::abs(int(a.pixels[at + c]) - int(b.pixels[at + c]));
      count += 3;
    }
  }
  return sum / count;
}

// The full session: group 2 and its first weapon, a tap on the planet's centre, the pause
// button, double speed, the green planet (and a tap on it), a reset, TNT levelled up through a
// rewarded advert, the window losing its focus (the game pauses) and the quit.
class FullSession : public RecordedPlay {
 protected:
  static constexpr int kTapX = 640, kTapY = 330;  // the recorded tap on the planet, window points

  static void SetUpTestSuite() {
    dir = new engine::TempDir;
    if (!GlAvailable()) return;
    run = RunReplay(kRecordings / "full-session.jsonl", dir->path / "data",
                    {"6:" + (dir->path / "before.png").string(), "9:" + (dir->path / "after.png").string()});
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }
  static fs::path DataDir() { return dir->path / "data"; }

  static inline engine::TempDir* dir = nullptr;
  static inline Replay run;
};

// One replay serves each test of the suite (ctest runs every test in a process of its own, so
// the suite is kept to a few tests).
TEST_F(FullSession, ThePublisherSeesEveryStepInTheOrderItWasPlayed) {
  ASSERT_EQ(run.exitCode, 0) << run.log;
  EXPECT_EQ(run.log.find("skipped"), std::string::npos) << run.log;
  const std::vector<Event> events = ReadAnalytics(DataDir());
  const std::vector<std::string> expected{
      "Click_WeaponType_Id_2",  "Click_Weapon_Id_8",      "Select_Weapon_Id_8",          "Use_Weapon_Id_8=1",
      "Destroy_Planet_Id_1=8",  "Click_Main_Pause",       "State_Speed_Pause",           "Click_Main_Quicken",
      "State_Speed_Add",        "Click_Main_HeavenlyBody", "Click_HeavenlyBodyItem_Id_2", "Select_Planet_Id_2",
      "Use_Weapon_Id_8=2",      "Destroy_Planet_Id_2=8",  "Click_Main_Reset",            "Click_Reset_Yes",
      "Planet_Reset_Id_2",      "Click_Main_LevelUp",     "Click_WeaponLevelUp_Id_2",    "LevelUp_Weapon_Id_2=2",
  };
  EXPECT_EQ(Storyline(events), expected);
  EXPECT_TRUE(std::is_sorted(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.time < b.time; }));

  // The reward comes once the advert has played its three seconds (replay time: frames are a
  // sixtieth of a second, whatever the machine).
  const std::optional<double> asked = TimeOf(events, "Click_WeaponLevelUp_Id_2");
  const std::optional<double> rewarded = TimeOf(events, "LevelUp_Weapon_Id_2=2");
  ASSERT_TRUE(asked && rewarded);
  EXPECT_GE(*rewarded - *asked, 3.0);
  EXPECT_LT(*rewarded - *asked, 3.0 + 2.0 / 60.0);

  // Stay reports count up in tens for the planet that is shown.
  const std::optional<double> switched = TimeOf(events, "Select_Planet_Id_2");
  ASSERT_TRUE(switched);
  std::map<std::string, int> lastStay;
  int stays = 0;
  for (const Event& event : events) {
    if (!IsStay(event)) continue;
    ++stays;
    const std::string planet = event.name.substr(0, event.name.find('='));
    const int seconds = std::stoi(event.name.substr(event.name.find('=') + 1));
    EXPECT_EQ(planet == "Planet_LengthOfStay_Id_1", event.time < *switched) << event.name << " at " << event.time;
    EXPECT_GT(seconds, lastStay[planet]) << event.name;
    EXPECT_EQ(seconds % 10, 0) << event.name;
    lastStay[planet] = seconds;
  }
  EXPECT_GE(stays, 2);
}

TEST_F(FullSession, ProgressAfterThePauseAndTheQuitHoldsTheLevelledUpWeapon) {
  const std::map<int, int> levels = WeaponLevels(DataDir());
  ASSERT_EQ(levels.size(), 19u) << ReadFile(DataDir() / "prefs.json");
  for (const auto& [id, level] : levels) EXPECT_EQ(level, id == 2 ? 2 : 1) << "weapon " << id;
}

TEST_F(FullSession, TheHoleShowsWhereThePlanetWasTapped) {
  EXPECT_NE(run.log.find("Screenshot written to " + (dir->path / "before.png").string()), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("Screenshot written to " + (dir->path / "after.png").string()), std::string::npos) << run.log;
  const auto before = engine::Texture2D::LoadFile(dir->path / "before.png");
  const auto after = engine::Texture2D::LoadFile(dir->path / "after.png");
  ASSERT_TRUE(before && after);
  ASSERT_EQ(before->width, 1280);
  ASSERT_EQ(before->height, 720);
  ASSERT_EQ(after->width, before->width);
  ASSERT_EQ(after->height, before->height);
  // The crater is some 35 pixels across; the rest of the planet, away from it, is as it was.
  EXPECT_GT(MeanDifference(*before, *after, kTapX, kTapY, 10), 15.0);
  for (const auto& [x, y] : {std::pair{500, 250}, std::pair{780, 450}, std::pair{640, 520}}) {
    EXPECT_LT(MeanDifference(*before, *after, x, y, 10), 1.0) << x << "," << y;
  }
}

// A replay is a function of its file: every byte the game writes comes out the same again.
TEST_F(RecordedPlay, ASecondReplayWritesTheSameAnalyticsProgressAndPicture) {
  engine::TempDir dir;
  const fs::path recording = kRecordings / "full-session.jsonl";
  std::vector<std::string> written[2];
  for (int i = 0; i < 2; ++i) {
    const fs::path data = dir.path / ("data" + std::to_string(i));
    const fs::path picture = dir.path / ("hole" + std::to_string(i) + ".png");
    const Replay run = RunReplay(recording, data, {"9:" + picture.string()});
    ASSERT_EQ(run.exitCode, 0) << run.log;
    written[i] = {ReadFile(data / "analytics.jsonl"), ReadFile(data / "prefs.json"), ReadFile(picture)};
    ASSERT_FALSE(written[i][0].empty());
    ASSERT_FALSE(written[i][2].empty());
  }
  EXPECT_TRUE(written[0][0] == written[1][0]) << "analytics differ";
  EXPECT_TRUE(written[0][1] == written[1][1]) << "progress differs";
  EXPECT_TRUE(written[0][2] == written[1][2]) << "pictures differ";
}

// The second session starts from the progress the first one stored and levels TNT up again.
TEST_F(RecordedPlay, TheNextSessionStartsFromTheStoredProgress) {
  engine::TempDir dir;
  const fs::path data = dir.path / "data";
  ASSERT_EQ(RunReplay(kRecordings / "full-session.jsonl", data).exitCode, 0);
  fs::remove(data / "analytics.jsonl");
  const Replay next = RunReplay(kRecordings / "level-up-again.jsonl", data);
  ASSERT_EQ(next.exitCode, 0) << next.log;
  EXPECT_EQ(Storyline(ReadAnalytics(data)),
            (std::vector<std::string>{"Click_Main_LevelUp", "Click_WeaponLevelUp_Id_2", "LevelUp_Weapon_Id_2=3"}));
  EXPECT_EQ(WeaponLevels(data).at(2), 3);
}

// A damaged recording still plays: the lines that are not events are named in the log and
// skipped, the rest (here the weapon group tab) is played.
TEST_F(RecordedPlay, ABrokenRecordingIsPlayedWithoutItsBrokenLines) {
  engine::TempDir dir;
  const fs::path recording = dir.Write("broken.jsonl",
      "{\"type\":\"start\",\"frame\":0,\"real\":0,\"game\":0,\"seed\":7,\"window\":[1280,720],\"pixels\":[1280,720]}\n"
      "{\"type\":\"mouse_down\",\"frame\":60,\"real\":1e400,\"game\":1,\"x\":124,\"y\":536,\"button\":1}\n"
      "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\n"
      "{\"type\":\"teleport\",\"frame\":1,\"real\":1,\"game\":1}\n"
      "{\"type\":\"mouse_down\",\"frame\":120,\"real\":2,\"game\":2,\"x\":124,\"y\":536,\"button\":1}\n"
      "{\"type\":\"mouse_up\",\"frame\":120,\"real\":2,\"game\":2,\"x\":124,\"y\":536,\"button\":1}\n"
      "{\"type\":\"mouse_down\",\"frame\":130,\"real\":2.2,\"game\":2.2,\"x\":\"far\",\"y\":536}\n"
      "{\"type\":\"quit\",\"frame\":180,\"real\":3,\"game\":3}\n"
      "{\"type\":\"mouse_");
  const Replay run = RunReplay(recording, dir.path / "data");
  EXPECT_EQ(run.exitCode, 0) << run.log;
  for (const int line : {2, 3, 4, 7, 9}) {
    EXPECT_NE(run.log.find("line " + std::to_string(line) + ":"), std::string::npos) << line << "\n" << run.log;
  }
  EXPECT_EQ(Storyline(ReadAnalytics(dir.path / "data")), (std::vector<std::string>{"Click_WeaponType_Id_2"}));
}

}  // namespace
