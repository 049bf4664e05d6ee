// Writes a session's input to a file as it is played, one JSON line an event (see RecordedEvent):
// the pointer, fingers, keys, window size changes, pauses and resumes and the quit, each with its
// frame, real and game time. The platform hands it every event it handles, before handling it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

#include <glm/vec2.hpp>

#include "platform/RecordedEvent.h"

union SDL_Event;

namespace platform {

class InputRecorder {
 public:
  // Null (with a log line) when the file cannot be written. The first line holds the seed the
  // session's random numbers were started with and its window size.
  static std::unique_ptr<InputRecorder> Open(const std::filesystem::path& file, std::uint32_t seed, glm::ivec2 window,
                                             glm::ivec2 pixels);
  // Ends the recording with a quit line if the session ended without one.
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  // Called as each frame's events are read: events until the next call carry this frame's times.
  void BeginFrame();
  // Records the event if it is one a replay needs; `pixels` is the drawing surface's size now.
  void Record(const SDL_Event& event, glm::ivec2 pixels);
  std::uint64_t LinesWritten() const { return lines; }

 private:
  explicit InputRecorder(std::filesystem::path file);
  void Write(RecordedEvent event);

  std::filesystem::path path;
  std::ofstream out;
  double startReal = -1.0;  // real time of the first frame
  int startFrame = 0;
  RecordedEvent now;  // this frame's times
  std::uint64_t lines = 0;
  bool quitWritten = false;
  bool failed = false;
};

}  // namespace platform
