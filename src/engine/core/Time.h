// Game time for the current frame: scaled and unscaled deltas, the global time scale, elapsed
// scaled and unscaled time, real time since start-up and the frame count. The application
// advances it once per frame; tests advance it with chosen deltas.
#pragma once

#include <functional>

namespace engine {

class Time {
 public:
  static float DeltaTime() { return state.deltaTime; }
  static float UnscaledDeltaTime() { return state.unscaledDeltaTime; }
  static float TimeScale() { return state.timeScale; }
  static void SetTimeScale(float scale);
  // Scaled seconds since start-up, summed frame by frame.
  static double ScaledTime() { return state.time; }
  static double UnscaledTime() { return state.unscaledTime; }
  // Real seconds since start-up, read from the real-time source at each call.
  static double RealtimeSinceStartup();
  static int FrameCount() { return state.frameCount; }

  // Starts a frame that took `unscaledDelta` seconds.
  static void BeginFrame(float unscaledDelta);
  // Replaces the real-time source (tests and headless runs use simulated time). Null: the steady clock.
  static void SetRealtimeSource(std::function<double()> source);
  // Back to the start-up state (time scale 1, frame 0).
  static void Reset();

 private:
  struct State {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    int frameCount = 0;
  };
  static State state;
};

}  // namespace engine
