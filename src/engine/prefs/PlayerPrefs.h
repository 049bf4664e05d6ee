// The game's string preference store: "prefs.json" in the application's data directory (or a
// directory chosen for tests). Loaded on first use; every change is saved at once, atomically,
// so progress set at pause or quit is on disk before the process can die.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
 public:
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Retries a write that failed earlier; true when the file holds every value.
  static bool Save();
  // True while a change has not reached the file: the game says so when it quits.
  static bool HasUnsavedChanges();

  // Keeps the file in `directory`; empty: the live Application's data directory (the default).
  static void SetDirectory(std::filesystem::path directory);
};

}  // namespace engine
