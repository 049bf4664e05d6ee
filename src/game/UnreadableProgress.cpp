/*
 * Looks through a fixed row of preference slots for a text and stores it in the first empty one
 * only if no slot holds it.
 */
#include "game/UnreadableProgress.h"

#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "game/GameConfig.h"

std::string UnreadableProgress::KeyOf(int slot) {
  std::string key(GameConfig::PlayerDataUnreadable);
  if (slot > 1) key += "." + std::to_string(slot);
  return key;
}

std::optional<std::string> UnreadableProgress::Keep(std::string_view text) {
  std::optional<std::string> free;
  for (int slot = 1; slot <= MaxKept; ++slot) {
    std::string key = KeyOf(slot);
    if (!engine::PlayerPrefs::HasKey(key)) {
      // The scan goes on past a free slot, because a later one may hold the same text.
      if (!free) free = std::move(key);
      continue;
    }
    if (engine::PlayerPrefs::GetString(key) == text) return key;
  }
  if (free) engine::PlayerPrefs::SetString(*free, text);
  return free;
}
