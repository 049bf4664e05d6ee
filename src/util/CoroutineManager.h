// The task runner: runs any sequence as a task that can be paused, resumed and stopped and reports
// whether a stop ended it. All tasks run on one host that survives scene changes.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tasks/Event.h"
#include "engine/tasks/Sequence.h"
#include "engine/tasks/SequenceHandle.h"
#include "engine/tasks/WaitInstruction.h"

namespace YieldTask {

class CoroutineManager : public engine::Component {
 public:
  class CoroutineState;
  using Task = std::shared_ptr<CoroutineState>;

  // The host, or none (also once it has been destroyed).
  static inline engine::Ref<CoroutineManager> singleton;

  // Makes sure the host exists, makes a task for `coroutine` and starts it when `isAuto` is set.
  static Task CreateCoroutine(engine::Sequence coroutine, bool isAuto);
  // The task's own Stop, Pause and Unpause; a null task is ignored.
  static void StopCoroutine(const Task& state);
  static void PauseCoroutine(const Task& state);
  static void UnpauseCoroutine(const Task& state);

 private:
  static CoroutineManager* Host();
  static engine::Sequence RunTask(Task state);
};

// One task. Its first step runs one frame after Start; a stop or pause is noticed when the task
// next resumes, so a wait the routine has already begun is always completed first.
class CoroutineManager::CoroutineState : public std::enable_shared_from_this<CoroutineState> {
  // Only the manager makes tasks; the key lets it do so through std::allocate_shared.
  struct Key {
    explicit Key() = default;
  };

 public:
  CoroutineState(Key, engine::Sequence routine) : coroutine(std::move(routine)) {}

  // Raised once when the run ends; `manual` is true when it ended because of Stop.
  engine::Event<bool> Finished;

  bool Running() const { return running; }
  bool Paused() const { return paused; }
  bool IsRuning() const { return running && !stopped; }

  // Starts the run; a task runs once, so a second Start is ignored.
  void Start();
  void Stop();
  void Pause() { paused = true; }
  void Unpause() { paused = false; }

  // Awaited by another routine: goes on once this task's run has ended.
  struct Ending {
    Task task;
    engine::WaitInstruction Instruction() const;
  };
  Ending UntilFinished() { return Ending{shared_from_this()}; }

 private:
  friend class CoroutineManager;
  // Advances the routine by one step; false once it has ended.
  bool StepRoutine();
  bool HasEnded() const;

  engine::Sequence coroutine;
  bool running = false;
  bool paused = false;
  bool stopped = false;
  engine::SequenceHandle run;
};

}  // namespace YieldTask
