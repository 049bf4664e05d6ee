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
  // The share the planet shows now; a new best is kept, and stored once it has grown by a
  // tenth of a percent (the meter's precision) since the last save, so a barrage does not
  // rewrite the file with every strike.
  void Offer(int planetId, float share);
  // Stores the bests not saved yet (at a reset or a planet change).
  void Save();

 private:
  std::map<int, float> best;
  std::map<int, float> saved;
};
