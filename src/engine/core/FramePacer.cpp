/*
 * Sleeps until a steady-clock deadline kept between calls, the first one a period from now.
 */
#include "engine/core/FramePacer.h"

#include <thread>

namespace engine {

void FramePacer::Wait() {
  const Clock::time_point now = Clock::now();
  if (next == Clock::time_point{} || next + period < now) next = now;
  next += period;
  std::this_thread::sleep_until(next);
}

}  // namespace engine
