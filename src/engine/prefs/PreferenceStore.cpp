#include "engine/prefs/PreferenceStore.h"

#include <fstream>
#include <iterator>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/prefs/AtomicFile.h"

namespace engine {
namespace {

using Json = nlohmann::json;

bool IsUtf8(std::string_view text) {
  try {
    (void)Json(text).dump();
    return true;
  } catch (const Json::type_error&) {
    return false;
  }
}

bool ReadFile(const std::filesystem::path& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
  EnsureLoaded();
  const auto it = values.find(key);
  return it == values.end() ? std::string(defaultValue) : it->second;
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  if (!IsUtf8(key) || !IsUtf8(value)) {
    Log::Error("PlayerPrefs: a key or value that is not UTF-8 text was refused");
    return;
  }
  EnsureLoaded();
  const auto it = values.find(key);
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
  if (!dirty) return true;
  Json object = Json::object();
  for (const auto& [key, value] : values) object[key] = value;
  std::string error;
  if (!AtomicFile::Write(File(), object.dump(1, '\t', false, Json::error_handler_t::replace) + "\n", error)) {
    Log::Error("PlayerPrefs: could not save " + File().string() + " (" + error + "); the previous file is kept");
    return false;
  }
  dirty = false;
  return true;
}

void PreferenceStore::Changed() {
  dirty = true;
  Save();
}

void PreferenceStore::EnsureLoaded() {
  if (loaded) return;
  loaded = true;
  RemoveLeftovers();
  Load();
}

void PreferenceStore::Load() {
  std::error_code ec;
  if (!std::filesystem::exists(File(), ec)) return;
  std::string text;
  if (!ReadFile(File(), text)) return MoveAside("it cannot be read");
  Json json;
  try {
    json = Json::parse(text);
  } catch (const Json::parse_error& e) {
    return MoveAside(std::string("it is not valid JSON: ") + e.what());
  }
  if (!json.is_object()) return MoveAside("it is not a JSON object");
  for (const auto& [key, value] : json.items()) {
    if (!value.is_string()) {
      values.clear();
      return MoveAside("the value of \"" + key + "\" is not a string");
    }
    values.emplace(key, value.get<std::string>());
  }
}

void PreferenceStore::MoveAside(const std::string& reason) {
  const std::filesystem::path aside = File().string() + kCorruptSuffix;
  std::error_code ec;
  std::filesystem::rename(File(), aside, ec);
  Log::Error("PlayerPrefs: " + File().string() + " was unusable (" + reason + "); " +
             (ec ? "it could not be moved aside (" + ec.message() + ")" : "moved to " + aside.string()) +
             "; starting with no preferences");
}

// A crash during a save can leave a temporary file behind; the real file is intact either way.
void PreferenceStore::RemoveLeftovers() const {
  const std::string prefix = AtomicFile::TemporaryPrefix(File());
  std::vector<std::filesystem::path> leftovers;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().rfind(prefix, 0) == 0) leftovers.push_back(it->path());
  }
  for (const std::filesystem::path& file : leftovers) std::filesystem::remove(file, ec);
}

}  // namespace engine
