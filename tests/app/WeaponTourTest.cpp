/*
 * Runs the game's weapon tour as a child process and checks it from outside, through the exit
 * code, the log and the pictures it writes. RunTour keeps the pictures, game data and log in one
 * temporary folder, and the test then searches the log for each weapon's result and loads its two
 * pictures. A machine that cannot create a graphics context skips the test.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "engine/TempDir.h"
#include "engine/render/Texture2D.h"
#include "platform/SdlPlatform.h"

namespace {

// Passed to the game and later compared with the pictures, so both sides must use these same
// values.
constexpr int kWidth = 320;
constexpr int kHeight = 180;

// Tries to create a tiny headless platform without sound, so that a machine with no sound device
// is not taken for one without OpenGL.
bool GlAvailable() {
  platform::SdlPlatform::Options options;
  options.headless = true;
  options.width = 16;
  options.height = 16;
  options.audio = false;
  return platform::SdlPlatform::Create(options) != nullptr;
}

struct TourRun {
  int exitCode = -1;
  std::string log;
};

TourRun RunTour(const std::filesystem::path& dir, const std::string& weapons) {
  const std::filesystem::path logFile = dir / "tour.log";
  const std::string command = std::string(CRATER_EXE) + " --weapon-tour " + (dir / "shots").string() + " --tour-weapons " +
                              weapons + " --width " + std::to_string(kWidth) + " --height " + std::to_string(kHeight) +
                              " --data-dir " + (dir / "data").string() + " >" + logFile.string() + " 2>&1";
  const int status = std::system(command.c_str());
  // The log is complete by now, because system returns after the command has ended.
  std::ifstream in(logFile);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(std::istreambuf_iterator<char>(in), {})};
}

// TNT is a tap weapon with a cooldown, fired as soon as the planet is there (as a player's first
// tap may be); the machine gun is a press weapon held on the planet; 99 is no weapon at all.
TEST(WeaponTour, FiresEveryAskedWeaponWritesItsPicturesAndReportsTheOneThatIsMissing) {
  if (!GlAvailable()) GTEST_SKIP() << "No OpenGL 3.3 or GL ES 3.0 context could be created on this machine.";
  engine::TempDir dir;
  // The missing weapon stands between two real ones, so a result for 6 shows that the tour goes on
  // after an unknown id.
  const TourRun run = RunTour(dir.path, "2,99,6");

  // One missing weapon is enough to make the whole tour exit with 1, although the other two
  // succeed.
  EXPECT_EQ(run.exitCode, 1) << run.log;
  EXPECT_NE(run.log.find("Weapon tour: there is no weapon 99"), std::string::npos) << run.log;
  for (const std::string id : {"2", "6"}) {
    std::smatch hole;
    // The group catches the voxel count, so a line that reports a hole of 0 voxels matches here
    // but fails the check below.
    const std::regex line("Weapon tour: " + id + " \\S+: a hole of (\\d+) voxels");
    ASSERT_TRUE(std::regex_search(run.log, hole, line)) << id << "\n" << run.log;
    EXPECT_GT(std::stol(hole[1]), 0) << id;
    for (const std::string picture : {"flight", "after"}) {
      const auto png = engine::Texture2D::LoadFile(dir.path / "shots" / ("weapon_" + id + "_" + picture + ".png"));
      ASSERT_NE(png, nullptr) << id << " " << picture;
      EXPECT_EQ(png->width, kWidth);
      EXPECT_EQ(png->height, kHeight);
    }
  }
  EXPECT_NE(run.log.find("Weapon tour: 2 of 3 weapons made a hole"), std::string::npos) << run.log;
}

}  // namespace
