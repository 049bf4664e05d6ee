// Replays, through each fuzz target's own entry, every seed under fuzz/corpus/<target>/ and every
// input under fuzz/regressions/<target>/ (inputs that once crashed a fuzz target). Each must go
// through without a crash or a broken check, and one the reader refuses must have been logged;
// the seeds are real files, so the readers take them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "entries/FuzzEntry.h"

namespace {

const std::filesystem::path kFuzzDir = CRATER_FUZZ_DIR;

// One input file to replay; the target is the name of the folder holding it, which is also the key
// for finding its fuzz entry.
struct ReplayCase {
  std::string target;
  std::filesystem::path file;
  std::string label;  // "<folder>/<target>/<file>"
};

// GoogleTest finds this by argument lookup and prints the label for a failing case instead of the
// struct's raw bytes.
void PrintTo(const ReplayCase& replay, std::ostream* out) { *out << replay.label; }

// Looks exactly two levels deep, so loose files beside the target folders and anything nested
// further are ignored. A folder that cannot be opened yields no cases instead of throwing, through
// the error code.
std::vector<ReplayCase> CasesIn(const std::string& folder) {
  std::vector<ReplayCase> cases;
  std::error_code ec;
  for (const auto& targetDir : std::filesystem::directory_iterator(kFuzzDir / folder, ec)) {
    if (!targetDir.is_directory()) continue;
    for (const auto& file : std::filesystem::directory_iterator(targetDir.path(), ec)) {
      if (!file.is_regular_file()) continue;
      const std::string target = targetDir.path().filename().string();
      cases.push_back({target, file.path(), folder + "/" + target + "/" + file.path().filename().string()});
    }
  }
  // Directory order is unspecified; sorting keeps the order of the cases stable between machines.
  std::sort(cases.begin(), cases.end(), [](const ReplayCase& a, const ReplayCase& b) { return a.label < b.label; });
  return cases;
}

// GoogleTest accepts only letters, digits and underscores here, so target "t" with file "a-1.bin"
// becomes "t_a_1_bin". Names within a suite must stay distinct after this replacement.
std::string CaseName(const testing::TestParamInfo<ReplayCase>& info) {
  std::string name = info.param.target + "_" + info.param.file.filename().string();
  std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
}

// A file that cannot be opened reads as empty input.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzReplay : public testing::TestWithParam<ReplayCase> {};

TEST_P(FuzzReplay, IsTakenOrRefusedWithALogLine) {
  const ReplayCase& replay = GetParam();
  const crater_fuzz::FuzzEntry* entry = crater_fuzz::FindFuzzEntry(replay.target);
  ASSERT_NE(entry, nullptr) << "no fuzz entry is named after the folder of " << replay.label;
  const std::vector<std::uint8_t> bytes = ReadBytes(replay.file);
  // Captured from just before the feed, so that only lines logged from here on can account for a
  // refusal.
  engine::LogCapture log;
  const bool accepted = entry->feed(bytes);
  EXPECT_TRUE(accepted || log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error) > 0)
      << replay.label << " was refused without a log line";
  // Regressions may be refused as long as that is logged; corpus seeds must be accepted.
  if (replay.label.starts_with("corpus/")) {
    EXPECT_TRUE(accepted) << "the seed " << replay.label << " was refused";
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, FuzzReplay, testing::ValuesIn(CasesIn("corpus")), CaseName);
INSTANTIATE_TEST_SUITE_P(Regressions, FuzzReplay, testing::ValuesIn(CasesIn("regressions")), CaseName);

// A target without seeds would produce no corpus cases and so no failure above; this test makes
// that gap visible.
TEST(FuzzFolders, EveryTargetHasSeedsAndEveryFolderAnEntry) {
  std::set<std::string> seeded;
  for (const ReplayCase& seed : CasesIn("corpus")) seeded.insert(seed.target);
  for (const crater_fuzz::FuzzEntry& entry : crater_fuzz::FuzzEntries()) {
    EXPECT_TRUE(seeded.contains(std::string(entry.name))) << "fuzz/corpus/" << entry.name << " has no seed";
  }
  for (const ReplayCase& replay : CasesIn("regressions")) {
    EXPECT_NE(crater_fuzz::FindFuzzEntry(replay.target), nullptr) << replay.label << " names no fuzz target";
  }
}

}  // namespace
