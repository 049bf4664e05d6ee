// Saves a picture of the planet without the UI as photos/crater-<time>.png in the data
// directory and tells the player in a tip where it went (or that it could not be saved).
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>

class PhotoTaker {
 public:
  // The file a photo taken at `now` (local time) goes to: the first of crater-YYYYMMDD-HHMMSS.png,
  // then -2, -3 ... that does not exist yet; none when all of a second's names are taken.
  static std::optional<std::filesystem::path> NextFile(const std::filesystem::path& dataDir, std::time_t now);
  // Takes the photo and shows the tip; the file written, or none.
  static std::optional<std::filesystem::path> Take();
};
