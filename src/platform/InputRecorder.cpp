/*
 * Turns SDL events into records that can be replayed and appends them to a file as they come. Open
 * writes the start line; BeginFrame then sets the times that Record stamps on the events after it,
 * so it has to run before a frame's events are recorded. Every line goes through Write, which
 * gives up for good at the first failure. The destructor adds a closing quit line where one is
 * still due.
 */
#include "platform/InputRecorder.h"

#include <algorithm>
#include <cmath>

#include <SDL2/SDL.h>
#include <glm/glm.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace platform {
namespace {

using Kind = RecordedEvent::Kind;
using Cause = RecordedEvent::Cause;

// The recorded form of an SDL event, or nullopt for events a replay does not need (the synthetic
// mouse copies of fingers and the finger copies of the mouse among them).
std::optional<RecordedEvent> FromSdl(const SDL_Event& e) {
  RecordedEvent r;
  switch (e.type) {
    case SDL_QUIT:
      r.kind = Kind::Quit;
      return r;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      r.kind = e.type == SDL_APP_WILLENTERBACKGROUND ? Kind::Pause : Kind::Resume;
      r.cause = Cause::Background;
      return r;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          r.kind = e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ? Kind::Pause : Kind::Resume;
          r.cause = Cause::Focus;
          return r;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
          r.kind = e.window.event == SDL_WINDOWEVENT_MINIMIZED ? Kind::Pause : Kind::Resume;
          r.cause = Cause::Minimise;
          return r;
        case SDL_WINDOWEVENT_CLOSE:
          r.kind = Kind::Quit;
          return r;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          r.kind = Kind::Resize;
          return r;
        default:
          return std::nullopt;
      }
    // Every case of the inner switch returns, so window events do not fall through to here.
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      r.kind = Kind::MouseMove;
      r.position = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
      return r;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      r.kind = e.type == SDL_MOUSEBUTTONDOWN ? Kind::MouseDown : Kind::MouseUp;
      r.position = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
      r.button = e.button.button;
      return r;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      const float steps = static_cast<float>(e.wheel.y);
      r.kind = Kind::MouseWheel;
      // A flipped wheel reports the opposite sign, so 2 becomes -2 here and the record needs no
      // direction; the replay sends its wheel events as normal ones.
      r.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -steps : steps;
      if (!(std::abs(r.wheel) <= RecordedEventLimits::kMaxWheelSteps)) return std::nullopt;
      return r;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return std::nullopt;
      r.kind = e.type == SDL_FINGERDOWN ? Kind::FingerDown : (e.type == SDL_FINGERUP ? Kind::FingerUp : Kind::FingerMove);
      r.finger = std::max<std::int64_t>(e.tfinger.fingerId, 0);
      // SDL gives finger positions as fractions of the window, not in points. A value outside it
      // is pulled to the edge, so 1.02 is recorded as 1.
      r.position = {std::clamp(e.tfinger.x, 0.0f, 1.0f), std::clamp(e.tfinger.y, 0.0f, 1.0f)};
      return r;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      r.kind = e.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp;
      // Keys are kept by name, which the replay turns back into a key code. A key without a name
      // could not be found again, so it is dropped.
      r.key = SDL_GetKeyName(e.key.keysym.sym);
      if (r.key.empty() || r.key.size() > RecordedEventLimits::kMaxKeyName) return std::nullopt;
      r.mod = e.key.keysym.mod;
      r.repeat = e.key.repeat != 0;
      return r;
    default:
      return std::nullopt;
  }
}

}  // namespace

InputRecorder::InputRecorder(std::filesystem::path file) : path(std::move(file)) {}

std::unique_ptr<InputRecorder> InputRecorder::Open(const std::filesystem::path& file, std::uint32_t seed,
                                                   glm::ivec2 window, glm::ivec2 pixels) {
  // The constructor is private, out of reach of std::make_unique, hence the plain new.
  std::unique_ptr<InputRecorder> recorder(new InputRecorder(file));
  recorder->out.open(file, std::ios::out | std::ios::trunc);
  if (!recorder->out) {
    engine::Log::Error("The recording " + file.string() + " cannot be written");
    recorder->failed = true;  // nothing more to say when it goes
    return nullptr;
  }
  RecordedEvent start;
  start.kind = Kind::Start;
  start.seed = seed;
  start.window = window;
  start.pixels = pixels;
  recorder->Write(start);
  engine::Log::Info("Recording the session's input to " + file.string());
  return recorder;
}

InputRecorder::~InputRecorder() {
  if (quitWritten || failed) return;
  // The copy brings the times of the last frame begun, so the quit does not come before the events
  // already written.
  RecordedEvent quit = now;
  quit.kind = Kind::Quit;
  Write(quit);
}

void InputRecorder::BeginFrame() {
  const double real = engine::Time::RealtimeSinceStartup();
  // A negative `startReal` means no frame has begun yet. Frames and real time count from the first
  // one: if that was frame 120 at 2.5 s, frame 123 at 2.6 s is recorded as frame 3 at 0.1 s.
  if (startReal < 0.0) {
    startReal = real;
    startFrame = engine::Time::FrameCount();
  }
  now.frame = engine::Time::FrameCount() - startFrame;
  now.real = real - startReal;
  // Game time stays as the engine gives it and is not counted from the first frame.
  now.game = engine::Time::ScaledTime();
}

void InputRecorder::Record(const SDL_Event& event, glm::ivec2 pixels) {
  std::optional<RecordedEvent> recorded = FromSdl(event);
  if (!recorded) return;
  recorded->frame = now.frame;
  recorded->real = now.real;
  recorded->game = now.game;
  if (recorded->kind == Kind::Resize) {
    // SDL carries the new width and height of this event in data1 and data2. A window side out of
    // range drops the whole event, while the pixel size is only clamped.
    const glm::ivec2 window{event.window.data1, event.window.data2};
    constexpr int kMax = RecordedEventLimits::kMaxWindowSide;
    if (glm::any(glm::lessThan(window, glm::ivec2(1))) || glm::any(glm::greaterThan(window, glm::ivec2(kMax)))) return;
    recorded->window = window;
    recorded->pixels = glm::clamp(pixels, glm::ivec2(1), glm::ivec2(kMax));
  }
  if (recorded->kind == Kind::Quit) {
    // Closing the last window makes SDL send both a close event and SDL_QUIT. Only the first quit
    // is written.
    if (quitWritten) return;
    quitWritten = true;
  }
  Write(std::move(*recorded));
}

void InputRecorder::Write(RecordedEvent event) {
  if (failed) return;
  out << ToJsonLine(event) << '\n';
  // Flushed every line: a recording of a session that crashed is the one most worth having.
  out.flush();
  // Tested after the flush, because an error such as a full disk may show only once the buffer is
  // written out. From then on Write returns at once, and the destructor adds no quit line.
  if (!out) {
    failed = true;
    engine::Log::Error("The recording " + path.string() + " could not be written; recording stopped");
    return;
  }
  ++lines;
}

}  // namespace platform
