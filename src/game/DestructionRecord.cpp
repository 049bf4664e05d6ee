/*
 * Works on two maps: `best` is what the game reads and raises, `saved` is what the last Load or
 * Save left. Offer touches only `best`, and Save writes the store only when the two differ.
 */
#include "game/DestructionRecord.h"

#include <charconv>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

namespace {


// The whole text must be a number: "12" passes, "12a" and an empty key do not.
bool ParseId(const std::string& text, int& id) {
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, id);
  return error == std::errc() && ptr == end;
}

}  // namespace

void DestructionRecord::Load() {
  best.clear();
  saved.clear();
  const std::string stored = engine::PlayerPrefs::GetString(PrefKey);
  if (stored.empty()) return;
  const nlohmann::json parsed = nlohmann::json::parse(stored, nullptr, false);
  if (!parsed.is_object()) {
    engine::Log::Warning("DestructionRecord: \"" + std::string(PrefKey) +
                         "\" is not a JSON object; the best shares start from none");
    return;
  }
  for (const auto& [key, value] : parsed.items()) {
    int id = 0;
    // A value that is not a number becomes NaN, so the check below rejects it along with shares
    // out of range.
    const float share = engine::JsonInput::Float(value).value_or(NAN);
    if (!ParseId(key, id) || !std::isfinite(share) || share < 0.0f || share > 1.0f) {
      engine::Log::Warning("DestructionRecord: skipped the stored best \"" + key +
                           "\": " + engine::JsonInput::Describe(value));
      continue;
    }
    best[id] = share;
  }
  // Skipped entries do not count as a change; they stay stored until a new best makes Save rewrite
  // the object.
  saved = best;
}

float DestructionRecord::Best(int planetId) const {
  const auto found = best.find(planetId);
  return found == best.end() ? 0.0f : found->second;
}

void DestructionRecord::Offer(int planetId, float share) {
  // A share of 0 never creates an entry.
  if (!std::isfinite(share) || share <= Best(planetId)) return;
  best[planetId] = std::min(share, 1.0f);
}

void DestructionRecord::Save() {
  if (saved == best) return;
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [id, share] : best) object[std::to_string(id)] = share;
  engine::PlayerPrefs::SetString(PrefKey, object.dump());
  saved = best;
}
