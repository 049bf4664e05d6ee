// Holds a loop of stepped frames to a fixed period of real time, as a device would show them; a
// frame that overran starts the next one at once instead of being made up for.
#pragma once

#include <chrono>

namespace engine {

class FramePacer {
 public:
  explicit FramePacer(float seconds) : period(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds))) {}

  // Sleeps until the current frame's period is over.
  void Wait();

 private:
  using Clock = std::chrono::steady_clock;
  Clock::duration period;
  Clock::time_point next{};
};

}  // namespace engine
