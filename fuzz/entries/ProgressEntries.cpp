// The preference store (a prefs.json as found at start-up) and the stored progress text in it.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "entries/FuzzEntry.h"
#include "entries/ScratchAssets.h"
#include "game/PlayerData.h"
#include "game/UnreadableProgress.h"

namespace crater_fuzz {

bool FeedPrefs(FuzzInput input) {
  ScratchAssets folder;
  folder.Write(engine::PreferenceStore::kFileName, input);
  bool accepted = false;
  {
    engine::PreferenceStore store(folder.Root());
    (void)store.GetString("PlayerData");
    // A file the store refuses is moved aside.
    std::error_code ec;
    accepted = std::filesystem::exists(store.File(), ec);
    store.SetString("Fuzz", "kept");
  }
  engine::PreferenceStore again(folder.Root());
  FuzzCheck(again.GetString("Fuzz") == "kept", "a saved preference is gone at the next load");
  return accepted;
}

bool FeedProgress(FuzzInput input) {
  const std::string text(AsText(input));
  std::string error;
  std::optional<PlayerData> data = PlayerData::FromJson(text, error);
  if (data) {
    const std::string stored = data->ToJson();
    std::optional<PlayerData> again = PlayerData::FromJson(stored, error);
    FuzzCheck(again && again->ToJson() == stored, "stored progress does not read back as itself");
    return true;
  }
  FuzzCheck(!error.empty(), "unreadable progress comes with no reason");
  engine::Log::Error("The saved progress could not be read (" + error + "); starting with fresh progress.");
  // What the game does with progress it cannot read: keep the text aside in the preferences.
  ScratchAssets folder;
  engine::PlayerPrefs::SetDirectory(folder.Root());
  (void)UnreadableProgress::Keep(text);
  engine::PlayerPrefs::SetDirectory({});
  return false;
}

}  // namespace crater_fuzz
