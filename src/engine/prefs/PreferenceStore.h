// The player's string preferences kept in one directory as "prefs.json" (a JSON object of
// strings). Loaded on first use; every change is written at once, atomically. A file that was
// read but does not parse (or is over kMaxFileBytes) is moved aside under a name of its own,
// "prefs.json.corrupt", then "prefs.json.corrupt.2" and so on, never over an earlier one, and
// the store starts empty. A file that exists but cannot be read now (permissions, a directory,
// an I/O error, no file handles) may still hold the player's progress: it is left untouched and
// this store saves nothing, so that it is never overwritten; so too when a bad file cannot be
// moved aside or every name for one is taken.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class PreferenceStore {
 public:
  static constexpr const char* kFileName = "prefs.json";
  static constexpr const char* kCorruptSuffix = ".corrupt";
  // Progress takes a few kilobytes; anything near this is not a file the game wrote, and it
  // bounds what a load reads and parses. A save that would exceed it is refused.
  static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;
  // Moved-aside files kept at most: "prefs.json.corrupt" and ".corrupt.2" to ".corrupt.10".
  static constexpr int kMaxCorruptKept = 10;

  explicit PreferenceStore(std::filesystem::path directory) : directory(std::move(directory)) {}

  const std::filesystem::path& Directory() const { return directory; }
  std::filesystem::path File() const { return directory / kFileName; }

  std::string GetString(std::string_view key, std::string_view defaultValue = {});
  // Keys and values must be UTF-8 text; anything else is refused with an error.
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes changes that could not be written before (a full disk, an unwritable directory).
  // True when the file holds every value.
  bool Save();
  // True while a change has not reached the file (a failed write, or saving is off).
  bool HasUnsavedChanges();
  // Empty while the store saves; otherwise why it saves nothing this run.
  const std::string& SavingOffReason();
  // The name of the n-th moved-aside file (1-based).
  std::filesystem::path CorruptFile(int n) const;

 private:
  void EnsureLoaded();
  void Load();
  void MoveAside(const std::string& reason);
  void ParseText(const std::string& text);
  void RemoveLeftovers() const;
  void Changed();

  std::filesystem::path directory;
  std::map<std::string, std::string, std::less<>> values;
  bool loaded = false;
  bool dirty = false;
  std::string savingOff;
};

}  // namespace engine
