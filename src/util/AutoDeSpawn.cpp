/*
 * Ties a timed return to the pool to the component's life: enabling starts the wait, disabling
 * cancels it.
 */
#include "util/AutoDeSpawn.h"

#include "engine/tasks/WaitForSeconds.h"
#include "util/PoolManager.h"

void AutoDeSpawn::OnEnable() { _coroutine = YieldTask::CoroutineManager::CreateCoroutine(YieldDeSpawn(this, time), true); }

void AutoDeSpawn::OnDisable() {
  YieldTask::CoroutineManager::StopCoroutine(_coroutine);
  _coroutine.reset();
}

engine::Sequence AutoDeSpawn::YieldDeSpawn(engine::Ref<AutoDeSpawn> self, float seconds) {
  co_await engine::WaitForSeconds(seconds);
  if (!self) co_return;
  // Let go first, so an OnDisable caused by Despawn finds no task to stop.
  self->_coroutine.reset();
  PoolManager::Instance().Despawn(self->gameObject);
}
