/*
 * Wraps a sequence in a shared state object and drives it from a RunTask loop that the scheduler
 * runs on behalf of the host. The loop steps the sequence, then awaits whatever wait the sequence
 * asked for. Stop, Pause and Unpause just set flags that the loop reads between steps. The loop
 * holds the task by shared pointer, so a started task runs on even if its creator drops it.
 */
#include "util/CoroutineManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SmallBlockPool.h"
#include "engine/tasks/NextFrame.h"
#include "engine/tasks/SequenceScheduler.h"

namespace YieldTask {

CoroutineManager::Task CoroutineManager::CreateCoroutine(engine::Sequence coroutine, bool isAuto) {
  Host();
  // Pooled: effects and weapons start tasks with every strike.
  Task state = std::allocate_shared<CoroutineState>(engine::SmallBlockAllocator<CoroutineState>(),
                                                    CoroutineState::Key(), std::move(coroutine));
  if (isAuto) state->Start();
  return state;
}

void CoroutineManager::StopCoroutine(const Task& state) {
  if (state) state->Stop();
}

void CoroutineManager::PauseCoroutine(const Task& state) {
  if (state) state->Pause();
}

void CoroutineManager::UnpauseCoroutine(const Task& state) {
  if (state) state->Unpause();
}

CoroutineManager* CoroutineManager::Host() {
  // A host whose destruction is already pending would take the new task down with it.
  if (!singleton || singleton->IsDestroying() || singleton->gameObject->IsDestroying()) {
    engine::GameObject* host = engine::GameObject::Create("TaskManager");
    engine::DontDestroyOnLoad(host);
    singleton = host->AddComponent<CoroutineManager>();
  }
  return singleton.Get();
}

engine::Sequence CoroutineManager::RunTask(Task state) {
  co_await engine::NextFrame{};
  while (state->IsRuning()) {
    // A paused task polls once a frame and goes back to the loop condition, so a Stop during the
    // pause still ends it.
    if (state->paused) {
      co_await engine::NextFrame{};
      continue;
    }
    if (!state->StepRoutine()) {
      state->running = false;
      break;
    }
    co_await state->coroutine.PendingWait();
  }
  // Also reached when Stop came before the first step: the routine then never ran, yet Finished is
  // raised with true.
  state->Finished.Invoke(state->stopped);
}

void CoroutineManager::CoroutineState::Start() {
  // The handle is kept after the run ends, so a finished task cannot be started again either.
  if (run.Index() != 0) {
    engine::Log::Warning("A task was started a second time; it runs only once.");
    return;
  }
  running = true;
  run = engine::SequenceScheduler::Current().Start(RunTask(shared_from_this()).WithOwner(Host()));
}

void CoroutineManager::CoroutineState::Stop() {
  stopped = true;
  running = false;
}

bool CoroutineManager::CoroutineState::StepRoutine() {
  try {
    return coroutine.Resume();
  } catch (...) {
    // The run is over even though Finished is not raised; the scheduler logs the failure.
    running = false;
    throw;
  }
}

// False for a task that was never started, so awaiting UntilFinished on one waits until it has
// been started and has ended.
bool CoroutineManager::CoroutineState::HasEnded() const { return run.Index() != 0 && !run.IsRunning(); }

// The instruction holds a bare pointer to this Ending, which must outlive the wait; a temporary in
// the co_await expression does.
engine::WaitInstruction CoroutineManager::CoroutineState::Ending::Instruction() const {
  return {engine::WaitInstruction::Kind::Until, 0.0,
          [](const void* self) { return static_cast<const Ending*>(self)->task->HasEnded(); }, this};
}

}  // namespace YieldTask
