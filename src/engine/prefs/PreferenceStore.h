// The player's string preferences kept in one directory as "prefs.json" (a JSON object of
// strings). Loaded on first use; every change is written at once, atomically. A file that does
// not parse is moved aside as "prefs.json.corrupt" and the store starts empty.
#pragma once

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

 private:
  void EnsureLoaded();
  void Load();
  void MoveAside(const std::string& reason);
  void RemoveLeftovers() const;
  void Changed();

  std::filesystem::path directory;
  std::map<std::string, std::string, std::less<>> values;
  bool loaded = false;
  bool dirty = false;
};

}  // namespace engine
