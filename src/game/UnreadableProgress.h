// Saved progress that could not be read is moved aside instead of being overwritten by the next
// save: the text goes to a preference key of its own beside "PlayerData", so a fixed build or a
// person can still recover the levels. A few distinct texts are kept; the same text only once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class UnreadableProgress {
 public:
  static constexpr int MaxKept = 8;

  // The key of slot 1 … MaxKept: "PlayerData.Unreadable", then "PlayerData.Unreadable.2" and on.
  static std::string KeyOf(int slot);
  // Keeps the text under the key that already holds it, else under the first free one; that key,
  // or none when every slot holds another text.
  static std::optional<std::string> Keep(std::string_view text);
};
