// Plays the UI's one-shot sounds by name through whoever owns the game's audio. The game manager
// installs its PlaySound with SetPlayer when it wakes; until then sounds are silent.
#pragma once

#include <functional>
#include <string_view>
#include <utility>

class ClickSound {
 public:
  using Player = std::function<void(std::string_view soundName)>;

  static void SetPlayer(Player soundPlayer) { player = std::move(soundPlayer); }
  static void Play(std::string_view soundName) {
    if (player) player(soundName);
  }

 private:
  static inline Player player;
};
