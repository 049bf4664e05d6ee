// The best destroyed share (0 .. 1) reached on each planet, kept in the preference store under
// "Crater.Destruction" as a JSON object of planet id to share. A reset of the planet starts its
// share again from 0 and keeps the best. Unreadable stored text logs a line and counts as none.
#pragma once

#include <map>
#include <string_view>

class DestructionRecord {
 public:
  static constexpr std::string_view PrefKey = "Crater.Destruction";

  // Reads the stored bests.
  void Load();
  // 0 for a planet never struck.
  float Best(int planetId) const;
  // The share the planet shows now; a new best is kept in memory. Strikes come many a second,
  // and writing the preference file from the frame stalls it, so the bests are stored by Save.
  void Offer(int planetId, float share);
  // Stores the bests not saved yet (at a reset, a planet change, a pause and the quit, as the
  // player's progress is).
  void Save();

 private:
  std::map<int, float> best;
  std::map<int, float> saved;
};
