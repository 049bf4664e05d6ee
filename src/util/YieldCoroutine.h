// An object-style handle over one task of the task runner: start, stop, pause and resume it, and
// hear through its own Finished event how the task ended.
#pragma once

#include "engine/tasks/Event.h"
#include "engine/tasks/Sequence.h"
#include "util/CoroutineManager.h"

namespace YieldTask {

class YieldCoroutine {
 public:
  // Makes the task without starting it, forwards its Finished, then starts it when `autoStart` is set.
  YieldCoroutine(engine::Sequence c, bool autoStart);
  ~YieldCoroutine();
  // The task's Finished handler points back here, so the handle stays where it was made.
  YieldCoroutine(const YieldCoroutine&) = delete;
  YieldCoroutine& operator=(const YieldCoroutine&) = delete;

  // Raised with the task's Finished argument.
  engine::Event<bool> Finished;

  bool Running() const { return _coroutine->Running(); }
  bool Paused() const { return _coroutine->Paused(); }

  void Start() { _coroutine->Start(); }
  void Stop() { _coroutine->Stop(); }
  void Pause() { _coroutine->Pause(); }
  void Unpause() { _coroutine->Unpause(); }

  void CoroutineFinished(bool manual);

 private:
  CoroutineManager::Task _coroutine;
  engine::Event<bool>::Id forwarding = 0;
};

}  // namespace YieldTask
