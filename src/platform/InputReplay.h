// Plays a recorded session (see InputRecorder) back through the platform's own event handling, so
// replayed input takes exactly the path live input takes. Real time becomes replay time: frames
// are a fixed step long and every event is handed over in the first frame that reaches its
// recorded real time, so a replay of a file plays out the same every time. Asked-for frames are
// written to PNG files at chosen replay seconds.
//
// Reading is bounded and total: a file over kMaxFileBytes is refused unread, at most kMaxEvents
// are kept, and a line that is too long or not an event is logged (the first kLoggedFaults of
// them, then a count) and skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/RecordedEvent.h"

namespace platform {

class SdlPlatform;

class InputReplay {
 public:
  static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;
  static constexpr std::size_t kMaxLineBytes = 4096;
  static constexpr std::size_t kMaxEvents = 1'000'000;
  static constexpr int kLoggedFaults = 10;
  // Fingers down at once; a recording asking for more has the extra ones left out.
  static constexpr std::size_t kMaxFingers = 10;
  // Used when the recording has no start line.
  static constexpr glm::ivec2 kDefaultWindow{1280, 720};

  struct Screenshot {
    double seconds;
    std::filesystem::path file;
  };

  // Null (with a log line) when the file cannot be read.
  static std::unique_ptr<InputReplay> Open(const std::filesystem::path& file);
  // A replay of recorded lines; `name` is what log lines call it.
  static std::unique_ptr<InputReplay> FromText(std::string_view text, std::string name);
  ~InputReplay();
  InputReplay(const InputReplay&) = delete;
  InputReplay& operator=(const InputReplay&) = delete;

  // The seed the recorded session's random numbers were started with.
  std::uint32_t Seed() const { return seed; }
  // The recorded window's size in screen points when the session began.
  glm::ivec2 RecordedWindow() const { return startWindow; }
  const std::vector<RecordedEvent>& Events() const { return events; }
  int SkippedLines() const { return skipped; }

  // Writes the frame at `seconds` of replay time to `file` (a picture is due at most once a frame).
  void AddScreenshot(double seconds, std::filesystem::path file);
  // Takes over the real-time clock (frames of `frameSeconds`) until the replay is destroyed.
  void Start(double frameSeconds);
  // From the platform's event polling, once a frame: hands this frame's events to the platform
  // and asks for this frame's picture. Once every event is played and every picture asked for,
  // the session quits.
  void DeliverFrame(SdlPlatform& platform);
  // Seconds of replay time at the current frame.
  double Now() const { return now; }
  // Whether every asked-for picture was written; each one that was not is logged.
  bool CheckScreenshots(const SdlPlatform& platform);

 private:
  explicit InputReplay(std::string name);
  void Parse(std::string_view text);
  void ParseLine(std::string_view line, std::size_t number);
  void Skip(std::size_t number, std::string_view reason);
  void Deliver(SdlPlatform& platform, const RecordedEvent& event);
  // Whether a finger event is played: it keeps the fingers down within kMaxFingers.
  bool TrackFinger(const RecordedEvent& event);
  void NoteWritten(const SdlPlatform& platform);

  std::string name;
  std::uint32_t seed = 1;
  glm::ivec2 startWindow = kDefaultWindow;
  glm::ivec2 recordedWindow = kDefaultWindow;  // as the latest delivered size line left it
  glm::vec2 sizeRatio{1.0f};                   // replay window over recorded window at the start
  std::vector<RecordedEvent> events;
  std::size_t next = 0;
  int skipped = 0;
  bool started = false;
  double frameLength = 1.0 / 60.0;
  std::int64_t frame = -1;
  double now = 0.0;
  std::vector<Screenshot> screenshots;  // by time
  std::size_t nextShot = 0;
  int shotPending = -1;  // asked for in the previous frame, not yet checked
  std::vector<bool> shotWritten;
  double endedAt = -1.0;  // replay time of the quit
  std::vector<std::int64_t> fingersDown;
  bool fingersRefused = false;
};

}  // namespace platform
