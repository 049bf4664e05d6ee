/*
 * Plays a recording by handing SDL events to the platform at their recorded times. Parse fills
 * `events` and skips the lines it cannot use; Start then makes the engine's real time read `now`,
 * which DeliverFrame moves on by one fixed step a call, whatever the speed of the machine. Each
 * call notes how the last screenshot went, requests at most one that is due, and then delivers the
 * due events. Once events and screenshots are used up it sends a quit itself, and `endedAt` stops
 * all further delivery. CheckScreenshots is for the end of the run and reports missing pictures.
 */
#include "platform/InputReplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <SDL2/SDL.h>

#include "engine/core/FileText.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "platform/SdlPlatform.h"

namespace platform {
namespace {

using Kind = RecordedEvent::Kind;
using Cause = RecordedEvent::Cause;

// A recorded event is due once the frame's replay time reaches it, give or take rounding.
constexpr double kDueSlack = 1e-6;

std::string SecondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", seconds);
  return text;
}

SDL_Event WindowEvent(Uint8 kind) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = kind;
  return e;
}

SDL_Event PauseEvent(const RecordedEvent& r) {
  const bool pause = r.kind == Kind::Pause;
  switch (r.cause) {
    case Cause::Minimise:
      return WindowEvent(pause ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED);
    case Cause::Background: {
      SDL_Event e{};
      e.type = pause ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
      return e;
    }
    // Leaves the switch for the return below, so any cause but the two above is sent as a change
    // of focus.
    case Cause::Focus:
      break;
  }
  return WindowEvent(pause ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED);
}

}  // namespace

InputReplay::InputReplay(std::string replayName) : name(std::move(replayName)) {}

InputReplay::~InputReplay() {
  // The time source set by Start captures `this`, so it must not outlive the object. A replay that
  // was never started leaves the source alone.
  if (started) engine::Time::SetRealtimeSource(nullptr);
}

std::unique_ptr<InputReplay> InputReplay::Open(const std::filesystem::path& file) {
  const engine::FileText::Result read = engine::FileText::Read(file, kMaxFileBytes);
  if (!read.Ok()) {
    engine::Log::Error("The recording " + file.string() + " cannot be played: " + read.error);
    return nullptr;
  }
  std::unique_ptr<InputReplay> replay(new InputReplay(file.string()));
  // Bad lines do not make this fail: a file without one usable event still gives a replay, which
  // quits on its first frame unless screenshots are waiting.
  replay->Parse(read.text);
  return replay;
}

std::unique_ptr<InputReplay> InputReplay::FromText(std::string_view text, std::string replayName) {
  std::unique_ptr<InputReplay> replay(new InputReplay(std::move(replayName)));
  replay->Parse(text);
  return replay;
}

void InputReplay::Parse(std::string_view text) {
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // The last line may lack a newline. Then `end` is npos and end + 1 would wrap to 0, removing
    // nothing and looping on the same line, so the whole rest is removed instead.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    if (events.size() >= kMaxEvents) {
      engine::Log::Warning("The recording " + name + " has more than " + std::to_string(kMaxEvents) +
                           " events; those from line " + std::to_string(number) + " on are not played");
      break;
    }
    ParseLine(line, number);
  }
  if (skipped > kLoggedFaults) {
    engine::Log::Warning("The recording " + name + ": " + std::to_string(skipped - kLoggedFaults) +
                         " more lines skipped");
  }
  // Mouse positions are relative to the window of the recording, which has its starting size until
  // a Resize is delivered.
  recordedWindow = startWindow;
}

void InputReplay::ParseLine(std::string_view line, std::size_t number) {
  // With Windows line ends a blank line would still hold the '\r' and not pass as blank below.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.find_first_not_of(" \t") == std::string_view::npos) return;
  if (line.size() > kMaxLineBytes) {
    Skip(number, "longer than " + std::to_string(kMaxLineBytes) + " bytes");
    return;
  }
  std::string reason;
  std::optional<RecordedEvent> event = ParseRecordedEvent(line, reason);
  if (!event) {
    Skip(number, reason);
    return;
  }
  if (event->kind == Kind::Start) {
    // Blank lines are counted in `number` too, so a start line is accepted only as the very first
    // line of the text.
    if (number != 1 || !events.empty()) {
      Skip(number, "a start line after the first line");
      return;
    }
    seed = event->seed;
    startWindow = event->window;
    return;
  }
  if (event->kind == Kind::KeyDown || event->kind == Kind::KeyUp) {
    // Checked while the line number is at hand for the log. Deliver looks the name up again and
    // relies on it being known.
    if (SDL_GetKeyFromName(event->key.c_str()) == SDLK_UNKNOWN) {
      Skip(number, "no key named \"" + event->key + "\"");
      return;
    }
  }
  events.push_back(std::move(*event));
}

void InputReplay::Skip(std::size_t number, std::string_view reason) {
  ++skipped;
  if (skipped > kLoggedFaults) return;
  engine::Log::Warning("The recording " + name + ", line " + std::to_string(number) + ": " + std::string(reason) +
                       "; the line is skipped");
}

void InputReplay::AddScreenshot(double seconds, std::filesystem::path file) {
  // DeliverFrame walks the screenshots with one index, so they have to stay sorted by time. Those
  // with equal times keep the order in which they were added.
  const auto at = std::upper_bound(screenshots.begin(), screenshots.end(), seconds,
                                   [](double s, const Screenshot& shot) { return s < shot.seconds; });
  screenshots.insert(at, Screenshot{seconds, std::move(file)});
  // An insertion shifts the indices, so all flags start again from false. Screenshots therefore
  // have to be added before the replay runs.
  shotWritten.assign(screenshots.size(), false);
}

void InputReplay::Start(double frameSeconds) {
  // Zero, a negative number and NaN all fall back to 60 frames a second.
  frameLength = frameSeconds > 0.0 ? frameSeconds : 1.0 / 60.0;
  started = true;
  engine::Time::SetRealtimeSource([this] { return now; });
}

void InputReplay::NoteWritten(const SdlPlatform& platform) {
  // `shotPending` is the index of the picture requested in the frame before, or negative for none.
  // Its outcome is read one call later, when that frame has had its chance to be drawn.
  if (shotPending < 0) return;
  shotWritten[static_cast<std::size_t>(shotPending)] = platform.ScreenshotWritten();
  shotPending = -1;
}

void InputReplay::DeliverFrame(SdlPlatform& platform) {
  if (frame < 0) {
    const glm::ivec2 points = platform.WindowPoints();
    // Fixed once, on the first frame: a recording started at 800x600 and played in 1200x900 gives
    // 1.5, so a recorded resize to 1000x700 becomes 1500x1050.
    sizeRatio = glm::vec2(points) / glm::vec2(startWindow);
  }
  ++frame;
  // Multiplied out from the frame number rather than summed up, so rounding errors do not build up
  // over a long replay.
  now = static_cast<double>(frame) * frameLength;
  NoteWritten(platform);
  if (endedAt >= 0.0) return;
  // A second screenshot due in the same frame waits for the next call.
  if (nextShot < screenshots.size() && screenshots[nextShot].seconds <= now + kDueSlack) {
    platform.CaptureNextFrame(screenshots[nextShot].file);
    shotPending = static_cast<int>(nextShot++);
  }
  // `endedAt` is tested on each pass because a recorded quit sets it inside Deliver; events after
  // that quit are not played.
  while (next < events.size() && events[next].real <= now + kDueSlack && endedAt < 0.0) {
    Deliver(platform, events[next++]);
  }
  // This quit waits until the last screenshot has been requested. A recorded quit does not wait,
  // and CheckScreenshots then reports the pictures it cut off.
  if (endedAt < 0.0 && next == events.size() && nextShot == screenshots.size()) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    platform.HandleEvent(quit);
    endedAt = now;
  }
}

// Tells whether a finger event may be passed on, keeping the ids that are down. A finger refused
// for the limit never enters the list, so its moves and its release are refused too and the
// platform sees no part of its gesture.
bool InputReplay::TrackFinger(const RecordedEvent& r) {
  const auto down = std::find(fingersDown.begin(), fingersDown.end(), r.finger);
  if (down != fingersDown.end()) {
    if (r.kind == Kind::FingerUp) fingersDown.erase(down);
    return true;
  }
  if (r.kind != Kind::FingerDown) return false;  // a finger that is not down (or was left out)
  if (fingersDown.size() >= kMaxFingers) {
    if (!fingersRefused) {
      engine::Log::Warning("The recording " + name + " has more than " + std::to_string(kMaxFingers) +
                           " fingers down at once; the extra ones are not played");
    }
    fingersRefused = true;
    return false;
  }
  fingersDown.push_back(r.finger);
  return true;
}

void InputReplay::Deliver(SdlPlatform& platform, const RecordedEvent& r) {
  SDL_Event e{};
  // Mouse positions are scaled from the recorded window to the present one: x 400 of 800 becomes
  // 600 of 1200. Finger positions are fractions and need no scaling.
  const glm::vec2 toPoints = glm::vec2(platform.WindowPoints()) / glm::vec2(recordedWindow);
  const int x = static_cast<int>(std::lround(r.position.x * toPoints.x));
  const int y = static_cast<int>(std::lround(r.position.y * toPoints.y));
  switch (r.kind) {
    case Kind::Start:
      return;
    case Kind::MouseMove:
      e.type = SDL_MOUSEMOTION;
      e.motion.x = x;
      e.motion.y = y;
      break;
    case Kind::MouseDown:
    case Kind::MouseUp:
      e.type = r.kind == Kind::MouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.button = static_cast<Uint8>(r.button);
      e.button.state = r.kind == Kind::MouseDown ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
      break;
    case Kind::MouseWheel:
      e.type = SDL_MOUSEWHEEL;
      e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
      // The whole steps are rounded while `preciseY` keeps the fraction: a wheel of 0.4 gives y 0
      // and preciseY 0.4.
      e.wheel.y = static_cast<Sint32>(std::lround(r.wheel));
      e.wheel.preciseY = r.wheel;
      break;
    case Kind::FingerDown:
    case Kind::FingerMove:
    case Kind::FingerUp:
      if (!TrackFinger(r)) return;
      e.type = r.kind == Kind::FingerDown ? SDL_FINGERDOWN : (r.kind == Kind::FingerUp ? SDL_FINGERUP : SDL_FINGERMOTION);
      // Differs from SDL_MOUSE_TOUCHID, so the finger does not pass for a copy of the mouse.
      e.tfinger.touchId = 1;
      e.tfinger.fingerId = r.finger;
      e.tfinger.x = r.position.x;
      e.tfinger.y = r.position.y;
      e.tfinger.pressure = r.kind == Kind::FingerUp ? 0.0f : 1.0f;
      break;
    case Kind::KeyDown:
    case Kind::KeyUp:
      e.type = r.kind == Kind::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.state = r.kind == Kind::KeyDown ? SDL_PRESSED : SDL_RELEASED;
      e.key.repeat = r.repeat ? 1 : 0;
      e.key.keysym.sym = SDL_GetKeyFromName(r.key.c_str());
      e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
      e.key.keysym.mod = static_cast<Uint16>(r.mod);
      break;
    case Kind::Resize: {
      // Later mouse positions were recorded in this new window, so they are scaled from its size.
      recordedWindow = r.window;
      const glm::ivec2 size = glm::max(glm::ivec2(glm::round(glm::vec2(r.window) * sizeRatio)), glm::ivec2(16));
      platform.Resize(size);
      e = WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
      e.window.data1 = size.x;
      e.window.data2 = size.y;
      break;
    }
    case Kind::Pause:
    case Kind::Resume:
      e = PauseEvent(r);
      break;
    case Kind::Quit:
      e.type = SDL_QUIT;
      // Set before the platform handles the quit, so the replay already counts as ended by then.
      endedAt = now;
      break;
  }
  platform.HandleEvent(e);
}

bool InputReplay::CheckScreenshots(const SdlPlatform& platform) {
  // Picks up the outcome of a picture requested in the last frame, since no further DeliverFrame
  // came to note it.
  NoteWritten(platform);
  bool all = true;
  for (std::size_t i = 0; i < screenshots.size(); ++i) {
    if (shotWritten[i]) continue;
    all = false;
    const Screenshot& shot = screenshots[i];
    // From `nextShot` on, pictures were never requested. If the replay has ended, that is why they
    // are missing; in the other cases the message only says that nothing was written.
    if (i >= nextShot && endedAt >= 0.0) {
      engine::Log::Error("Replay: no picture at " + SecondsText(shot.seconds) + " for " + shot.file.string() +
                         ": the session ended at " + SecondsText(endedAt));
    } else {
      engine::Log::Error("Replay: the picture at " + SecondsText(shot.seconds) + " was not written to " +
                         shot.file.string());
    }
  }
  return all;
}

}  // namespace platform
