/*
 * Keeps the table that pairs each entry name with its feed function, looks names up in it, and
 * ends the process when a check fails.
 */
#include "entries/FuzzEntry.h"

#include <cstdio>
#include <cstdlib>

namespace crater_fuzz {

const std::vector<FuzzEntry>& FuzzEntries() {
  static const std::vector<FuzzEntry> entries{
      {"tables", FeedTables},
      {"csv_tables", FeedCsvTables},
      {"prefs", FeedPrefs},
      {"progress", FeedProgress},
      {"templates", FeedTemplates},
      {"materials", FeedMaterials},
      {"animator_controllers", FeedAnimatorControllers},
      {"ad_result", FeedAdResult},
      {"png", FeedPng},
      {"wav", FeedWav},
      {"font", FeedFont},
  };
  return entries;
}

const FuzzEntry* FindFuzzEntry(std::string_view name) {
  for (const FuzzEntry& entry : FuzzEntries()) {
    // The pointer stays valid for the rest of the run, since it points into a static vector that
    // is built once and never changed.
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

void FuzzCheck(bool condition, std::string_view message) {
  if (condition) return;
  // The precision bounds the print, because a string_view need not end in a null character.
  std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(message.size()), message.data());
  std::abort();
}

}  // namespace crater_fuzz
