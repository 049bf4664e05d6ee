#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point& StartPoint() {
  static Clock::time_point start = Clock::now();
  return start;
}

// Taken while the program starts, not at the first reading: a cooldown measured from zero
// against a clock that starts at its first reading refuses the first action.
[[maybe_unused]] const Clock::time_point& programStart = StartPoint();

std::function<double()>& Source() {
  static std::function<double()> source;
  return source;
}

}  // namespace

Time::State Time::state;

void Time::SetTimeScale(float scale) { state.timeScale = std::max(0.0f, scale); }

double Time::RealtimeSinceStartup() {
  if (Source()) return Source()();
  return std::chrono::duration<double>(Clock::now() - StartPoint()).count();
}

void Time::BeginFrame(float unscaledDelta) {
  state.unscaledDeltaTime = std::max(0.0f, unscaledDelta);
  state.deltaTime = state.unscaledDeltaTime * state.timeScale;
  state.time += state.deltaTime;
  state.unscaledTime += state.unscaledDeltaTime;
  ++state.frameCount;
}

void Time::SetRealtimeSource(std::function<double()> source) {
  Source() = std::move(source);
  StartPoint() = Clock::now();
}

void Time::Reset() { state = State{}; }

}  // namespace engine
