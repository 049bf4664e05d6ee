/*
 * Steps a battle until the total of pooled objects and slabs has stopped growing, within limits on
 * frames and time.
 */
#include "battle/SteadyState.h"

#include <chrono>

#include "engine/core/SmallBlockPool.h"
#include "util/PoolManager.h"

namespace bench {

int PooledGrowth() { return PoolManager::Instance().CreatedCount() + engine::SmallBlockPool::SlabCount(); }

int WarmUp(BattleScenario& battle, const WarmUpLimits& limits) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  const auto elapsed = [&start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  int frames = 0, lastGrowth = -1, quiet = 0;
  // maxFrames overrides everything; below minFrames neither quiet nor elapsed time ends the loop.
  // Any change in the total restarts the quiet count.
  while (frames < limits.maxFrames && (frames < limits.minFrames || (quiet < limits.quietFrames && elapsed() < limits.maxSeconds))) {
    battle.Frame();
    ++frames;
    const int growth = PooledGrowth();
    quiet = growth == lastGrowth ? quiet + 1 : 0;
    lastGrowth = growth;
  }
  return frames;
}

}  // namespace bench
