// Returns its object to the pool `time` game seconds after each activation, unless it was
// returned earlier; a parked object never returns itself a second time.
#pragma once

#include "engine/core/Component.h"
#include "engine/tasks/Sequence.h"
#include "util/CoroutineManager.h"

class AutoDeSpawn : public engine::Component {
 public:
  float time = 1.0f;  // editor: seconds out before returning

  void OnEnable() override;
  void OnDisable() override;

 private:
  static engine::Sequence YieldDeSpawn(engine::Ref<AutoDeSpawn> self, float seconds);

  YieldTask::CoroutineManager::Task _coroutine;
};
