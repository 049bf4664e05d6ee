// Keeps the preference file across visits: the page's file system lives in memory, so the file
// is copied into the browser's localStorage after every save and back before the game starts.
// localStorage is written at once (IndexedDB finishes later, which a page being closed may not
// wait for), so progress saved at pause or quit is kept even when the tab goes away. A write the
// browser refuses (storage full, storage off) is logged and leaves the last kept copy as it was.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

class WebPreferenceMirror {
 public:
  static constexpr const char* kStorageKey = "crater/prefs.json";

  explicit WebPreferenceMirror(std::filesystem::path file) : file(std::move(file)) {}

  // Writes the kept copy to the file (before the store reads it); nothing kept leaves no file.
  void Restore();
  // Copies the file to the browser when it changed since the last copy; a text the browser
  // refused is not tried again every frame (once logged is enough), only by PersistNow.
  void Persist() { Copy(false); }
  // The same, trying a refused text again: at pause and quit, the last chances a page may get.
  void PersistNow() { Copy(true); }

 private:
  void Copy(bool retryRefused);

  std::filesystem::path file;
  std::string kept;     // what the browser holds
  std::string refused;  // the last text the browser would not take
};

}  // namespace platform
