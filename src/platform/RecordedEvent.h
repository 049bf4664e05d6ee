// One line of a recorded session (JSON lines): an input or window event, or the session's start
// and end, with when it happened: the frame, real seconds and game seconds since recording began.
// Reading is total: a line that is not one of these events gives a reason and no event.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace platform {

struct RecordedEvent {
  enum class Kind {
    Start,       // seed, window, pixels
    MouseMove,   // position
    MouseDown,   // position, button
    MouseUp,     // position, button
    MouseWheel,  // wheel
    FingerDown,  // finger, position
    FingerMove,  // finger, position
    FingerUp,    // finger, position
    KeyDown,     // key, mod, repeat
    KeyUp,       // key, mod
    Resize,      // window, pixels
    Pause,       // cause
    Resume,      // cause
    Quit,
  };
  // Why the game paused or resumed, as the window or the system said it.
  enum class Cause { Focus, Minimise, Background };

  Kind kind = Kind::Quit;
  int frame = 0;
  double real = 0.0;  // seconds since the recording began
  double game = 0.0;  // game (scaled) seconds at that frame
  glm::vec2 position{0.0f};  // mouse: window points from the top-left; finger: 0..1 of the window
  int button = 1;            // mouse button, 1 the left
  float wheel = 0.0f;        // wheel steps, positive away from the user (as the game reads them)
  std::int64_t finger = 0;
  std::string key;  // the key's name ("F11", "Return")
  int mod = 0;      // key modifiers
  bool repeat = false;
  glm::ivec2 window{0};  // window size in screen points
  glm::ivec2 pixels{0};  // drawing surface size in pixels
  std::uint32_t seed = 0;
  Cause cause = Cause::Focus;
};

// Limits a line must keep to be played.
struct RecordedEventLimits {
  static constexpr double kMaxSeconds = 3.0 * 3600.0;  // a long session; later events are refused
  static constexpr int kMaxWindowSide = 16384;         // pixels or points
  static constexpr std::int64_t kMaxWindowArea = std::int64_t{7680} * 4320;  // an 8K display: the offscreen frame a replay allocates
  static constexpr std::size_t kMaxKeyName = 64;
  static constexpr double kMaxWheelSteps = 1000.0;  // in one event, either way
};

std::string ToJsonLine(const RecordedEvent& event);
// The event of one line, or nullopt with `reason` saying what is wrong with it.
std::optional<RecordedEvent> ParseRecordedEvent(std::string_view line, std::string& reason);

}  // namespace platform
