/*
 * Keeps the preferences in an in-memory map, filled from the file the first time an operation
 * needs it and written back whole after a change. Loading ends with the file's values or an empty
 * map; when the file can be neither used nor moved aside it also sets `savingOff`, after which
 * reads and changes still work in memory but saves are refused. `dirty` stays set until a write
 * succeeds, so a later save carries everything that is still pending.
 */
#include "engine/prefs/PreferenceStore.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/FileText.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/prefs/AtomicFile.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// dump() throws type_error on invalid UTF-8 by default, so serializing the text is the check.
bool IsUtf8(std::string_view text) {
  try {
    (void)Json(text).dump();
    return true;
  } catch (const Json::type_error&) {
    return false;
  }
}

constexpr const char* kNotSaving = "; nothing is saved this run, so it is not overwritten";

}  // namespace

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
  EnsureLoaded();
  // The map's std::less<> lets it search by string_view without building a string.
  const auto it = values.find(key);
  return it == values.end() ? std::string(defaultValue) : it->second;
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  // Checked before anything changes, so a refused value leaves the key's old value in place.
  if (!IsUtf8(key) || !IsUtf8(value)) {
    Log::Error("PlayerPrefs: a key or value that is not UTF-8 text was refused");
    return;
  }
  EnsureLoaded();
  const auto it = values.find(key);
  // Setting the value already held writes nothing, and so does not retry an earlier failed save
  // either.
  if (it != values.end() && it->second == value) return;
  values.insert_or_assign(std::string(key), std::string(value));
  Changed();
}

bool PreferenceStore::HasKey(std::string_view key) {
  EnsureLoaded();
  return values.find(key) != values.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
  EnsureLoaded();
  const auto it = values.find(key);
  if (it == values.end()) return;
  values.erase(it);
  Changed();
}

void PreferenceStore::DeleteAll() {
  EnsureLoaded();
  if (values.empty()) return;
  values.clear();
  Changed();
}

bool PreferenceStore::Save() {
  EnsureLoaded();
  // With nothing pending the disk is not touched, so a missing file is first created by a change.
  if (!dirty) return true;
  // Once set, `savingOff` is not cleared again, so this refusal lasts as long as the store does.
  if (!savingOff.empty()) {
    Log::Error("PlayerPrefs: could not save " + File().string() + " (" + savingOff + "); it is left as it was");
    return false;
  }
  Json object = Json::object();
  for (const auto& [key, value] : values) object[key] = value;
  const std::string text = object.dump(1, '\t', false, Json::error_handler_t::replace) + "\n";
  // A file the next start would refuse must not replace one it can read.
  if (text.size() > kMaxFileBytes) {
    Log::Error("PlayerPrefs: could not save " + File().string() + " (it would be " + std::to_string(text.size()) +
               " bytes, over the limit of " + std::to_string(kMaxFileBytes) + " bytes); the previous file is kept");
    return false;
  }
  std::string error;
  if (!AtomicFile::Write(File(), text, error)) {
    Log::Error("PlayerPrefs: could not save " + File().string() + " (" + error + "); the previous file is kept");
    return false;
  }
  // Reached only after a complete write; the failing returns above leave the flag set, so the next
  // call tries again.
  dirty = false;
  return true;
}

bool PreferenceStore::HasUnsavedChanges() {
  EnsureLoaded();
  return dirty;
}

const std::string& PreferenceStore::SavingOffReason() {
  EnsureLoaded();
  return savingOff;
}

std::filesystem::path PreferenceStore::CorruptFile(int n) const {
  std::string name = File().string() + kCorruptSuffix;
  if (n > 1) name += "." + std::to_string(n);
  return name;
}

// The flag must be set first, as Save() returns early without it. A failed save is logged there
// and stays pending.
void PreferenceStore::Changed() {
  dirty = true;
  Save();
}

// The flag goes up before the work, so a load that fails is not repeated and later edits to the
// file on disk are not picked up.
void PreferenceStore::EnsureLoaded() {
  if (loaded) return;
  loaded = true;
  RemoveLeftovers();
  Load();
}

// A missing file leaves the map empty and saving on; an unreadable one turns saving off.
void PreferenceStore::Load() {
  const FileText::Result read = FileText::Read(File(), kMaxFileBytes);
  switch (read.status) {
    case FileText::Status::Missing:
      return;
    case FileText::Status::Unreadable:
      savingOff = "saving is off: the file could not be read when the store opened";
      Log::Error("PlayerPrefs: " + File().string() + " could not be read (" + read.error +
                 "); it is left as it was; starting with no preferences" + kNotSaving);
      return;
    case FileText::Status::TooLarge:
      return MoveAside(read.error);
    case FileText::Status::Read:
      return ParseText(read.text);
  }
}

// Values enter the map as they are checked, so a bad one has to clear it: for {"a": "1", "b": 2},
// "a" is already stored when "b" fails, and the store must start empty rather than with half a
// file.
void PreferenceStore::ParseText(const std::string& text) {
  Json json;
  std::string error;
  if (!JsonInput::Parse(text, json, error)) return MoveAside("it is not valid JSON: " + error);
  if (!json.is_object()) return MoveAside("it is not a JSON object");
  for (const auto& [key, value] : json.items()) {
    if (!value.is_string()) {
      values.clear();
      const bool cut = key.size() > JsonInput::kMaxShownBytes;
      return MoveAside("the value of \"" + key.substr(0, JsonInput::kMaxShownBytes) + (cut ? "..." : "") +
                       "\" is not a string");
    }
    values.emplace(key, value.get<std::string>());
  }
}

// Each bad file keeps a name of its own: an earlier one may hold the levels the player lost.
void PreferenceStore::MoveAside(const std::string& reason) {
  std::error_code ec;
  // Finds the first free name: with slots 1 and 2 taken it stops at 3, and with all ten taken at
  // 11, which the check below treats as full. symlink_status() does not follow links, so a
  // dangling link counts as taken, as does a name whose status cannot be read.
  int slot = 1;
  while (slot <= kMaxCorruptKept &&
         std::filesystem::symlink_status(CorruptFile(slot), ec).type() != std::filesystem::file_type::not_found) {
    ++slot;
  }
  const std::string unusable = "PlayerPrefs: " + File().string() + " was unusable (" + reason + "); ";
  if (slot > kMaxCorruptKept) {
    savingOff = "saving is off: an unusable file could not be moved aside";
    Log::Error(unusable + "it is left in place, as the " + std::to_string(kMaxCorruptKept) +
               " names for moved-aside files (" + CorruptFile(1).string() + " to " +
               CorruptFile(kMaxCorruptKept).string() + ") are taken; starting with no preferences" + kNotSaving);
    return;
  }
  const std::filesystem::path aside = CorruptFile(slot);
  // Success frees the original name and leaves `savingOff` empty, so the next change writes a
  // fresh file there.
  std::filesystem::rename(File(), aside, ec);
  if (ec) {
    savingOff = "saving is off: an unusable file could not be moved aside";
    Log::Error(unusable + "it could not be moved aside (" + ec.message() + "); starting with no preferences" +
               kNotSaving);
    return;
  }
  Log::Error(unusable + "moved to " + aside.string() + "; starting with no preferences");
}

// A crash during a save can leave a temporary file behind; the real file is intact either way.
void PreferenceStore::RemoveLeftovers() const {
  const std::string prefix = AtomicFile::TemporaryPrefix(File());
  // Names are collected first and removed afterwards, so the directory does not change while it is
  // being walked. Errors are ignored: a directory that does not exist yet simply ends the loop at
  // once.
  std::vector<std::filesystem::path> leftovers;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().rfind(prefix, 0) == 0) leftovers.push_back(it->path());
  }
  for (const std::filesystem::path& file : leftovers) std::filesystem::remove(file, ec);
}

}  // namespace engine
