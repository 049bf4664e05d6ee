// The kinds of outside data the game reads, each fed through the game's own reader by one entry
// function. A fuzz target and the regression test call the same entry with the same bytes, so a
// crash found by fuzzing is replayed exactly by `make test`. An entry that finds the reader
// breaking a promise it makes (a compiled table that does not read back, a saved value that is
// not there on the next load) stops the process with FuzzCheck, like a crash. An entry returns
// whether the reader took the input; one it refused must have said why in the log (a reader that
// hands its reason back instead has it logged by the entry, as the game logs it).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace crater_fuzz {

using FuzzInput = std::span<const std::uint8_t>;

struct FuzzEntry {
  std::string_view name;  // the fuzz target's name, and its corpus and regression folders' names
  bool (*feed)(FuzzInput input);  // true: the reader took the input
};

// Every entry.
const std::vector<FuzzEntry>& FuzzEntries();
// The entry of that name, or null.
const FuzzEntry* FindFuzzEntry(std::string_view name);

inline std::string_view AsText(FuzzInput input) {
  return {reinterpret_cast<const char*>(input.data()), input.size()};
}

// Aborts with the message when the condition is false.
void FuzzCheck(bool condition, std::string_view message);

bool FeedTables(FuzzInput input);
bool FeedCsvTables(FuzzInput input);
bool FeedPrefs(FuzzInput input);
bool FeedProgress(FuzzInput input);
bool FeedTemplates(FuzzInput input);
bool FeedMaterials(FuzzInput input);
bool FeedAnimatorControllers(FuzzInput input);
bool FeedAdResult(FuzzInput input);
bool FeedPng(FuzzInput input);
bool FeedWav(FuzzInput input);
bool FeedFont(FuzzInput input);

}  // namespace crater_fuzz
