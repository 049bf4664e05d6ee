#include "engine/prefs/PlayerPrefs.h"

#include <optional>

#include "engine/core/Application.h"
#include "engine/prefs/PreferenceStore.h"

namespace engine {
namespace {

struct PrefsState {
  std::filesystem::path chosenDirectory;
  std::optional<PreferenceStore> store;
};

PrefsState& State() {
  static PrefsState state;
  return state;
}

// The store of the directory in force now: a new Application (each test has one) may bring
// another data directory, and the store follows it.
PreferenceStore& Store() {
  PrefsState& state = State();
  std::filesystem::path directory = state.chosenDirectory;
  if (directory.empty()) {
    directory = Application::Current() ? Application::Current()->DataDir() : Application::DefaultDataDir();
  }
  if (!state.store || state.store->Directory() != directory) {
    if (state.store) state.store->Save();  // one last try for a change that failed to reach the old file
    state.store.emplace(directory);
  }
  return *state.store;
}

}  // namespace

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Store().GetString(key, defaultValue);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
bool PlayerPrefs::HasKey(std::string_view key) { return Store().HasKey(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Store().DeleteAll(); }
bool PlayerPrefs::Save() { return Store().Save(); }
bool PlayerPrefs::HasUnsavedChanges() { return Store().HasUnsavedChanges(); }

void PlayerPrefs::SetDirectory(std::filesystem::path directory) { State().chosenDirectory = std::move(directory); }

}  // namespace engine
