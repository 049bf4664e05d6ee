/*
 * Owns the frame loop and the order of work within a frame. Run works out each delta and calls
 * Step, which drives the current Scene, the optional platform and the registered hooks in turn.
 * Engine systems attach during construction. Run and the destructor both end in Quit, which does
 * its work once.
 */
#include "engine/core/Application.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

Application*& CurrentApp() {
  static Application* current = nullptr;
  return current;
}

}  // namespace

// The data directory, Time and Input are set up before the engine systems, which may rely on them
// while installing.
Application::Application(Options opts) : options(std::move(opts)) {
  if (CurrentApp()) Log::Error("A second Application was created while one is live.");
  CurrentApp() = this;
  dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
  Time::Reset();
  Input::Reset();
  InstallEngineSystems(*this);
}

Application::~Application() {
  // The scene goes first, while the hooks and Current still exist, so quit callbacks can reach the
  // engine systems that hooks keep alive.
  Quit();
  hooks.clear();
  if (CurrentApp() == this) CurrentApp() = nullptr;
}

Application* Application::Current() { return CurrentApp(); }

// An empty variable counts as unset.
std::filesystem::path Application::DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "crater";
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / "crater";
  }
  return std::filesystem::current_path() / "crater-data";
}

std::uint64_t Application::AddHook(FrameStage stage, Hook hook) {
  const std::uint64_t id = nextHookId++;
  hooks.push_back(std::make_unique<HookEntry>(HookEntry{id, stage, std::move(hook)}));
  return id;
}

void Application::RemoveHook(std::uint64_t id) {
  for (auto& entry : hooks) {
    if (entry->id == id) entry->removed = true;  // dropped after the frame, so removal is safe inside a hook
  }
}

void Application::RunHooks(FrameStage stage) {
  // Hooks may add hooks; those run from the next frame on.
  const size_t count = hooks.size();
  // Goes by index because a hook that adds another may reallocate the vector, which would
  // invalidate iterators.
  for (size_t i = 0; i < count; ++i) {
    HookEntry& entry = *hooks[i];
    if (entry.stage == stage && !entry.removed) entry.hook();
  }
}

void Application::Step(float unscaledDelta) {
  Scene& scene = Scene::Current();
  Time::BeginFrame(unscaledDelta);
  if (platform) platform->PollEvents();
  RunHooks(FrameStage::Input);
  scene.RunStarts();
  scene.RunUpdates();
  RunHooks(FrameStage::Sequences);
  scene.RunLateUpdates();
  RunHooks(FrameStage::Completions);
  RunHooks(FrameStage::Render);
  if (platform) platform->Present();
  RunHooks(FrameStage::EndOfFrame);
  scene.ProcessDestroys();
  // Erasing waits until no RunHooks loop is active; it would shift the indices and could destroy a
  // hook while it runs.
  std::erase_if(hooks, [](const auto& entry) { return entry->removed; });
}

void Application::Run(int maxFrames) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point last = Clock::now();
  for (int frame = 0; !quitRequested && (maxFrames < 0 || frame < maxFrames); ++frame) {
    float delta = options.fixedDelta;
    if (options.headless && options.paceHeadless) {
      // Sleeps until one fixedDelta after the previous wake, so at 1/60 s a frame that took 10 ms
      // waits about 6.7 ms more and a slower one does not wait. Step still gets fixedDelta, not
      // the measured time.
      std::this_thread::sleep_until(last + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<float>(options.fixedDelta)));
      last = Clock::now();
    } else if (!options.headless) {
      const Clock::time_point now = Clock::now();
      // A long stall (debugger, window drag) must not turn into one giant step.
      delta = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
      // Moves on even when delta was capped: after a 2 s stall the game advances 0.1 s and the
      // other 1.9 s are dropped.
      last = now;
    }
    Step(delta);
  }
  Quit();
}

void Application::SetPaused(bool paused) { Scene::Current().BroadcastPause(paused); }

void Application::Quit() {
  if (quitDelivered) return;
  // Set before the broadcast, so a Quit called from a quit callback returns at once.
  quitDelivered = true;
  quitRequested = true;
  Scene& scene = Scene::Current();
  scene.BroadcastQuit();
  scene.ProcessDestroys();
  scene.Clear();
}

}  // namespace engine
