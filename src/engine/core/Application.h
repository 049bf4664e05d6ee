// Runs the frame: platform events and input, Start and Update, due sequences and tweens,
// LateUpdate and worker completions, rendering, end-of-frame waits and deferred destruction.
// Runs a live loop for the window, or steps frame by frame with chosen deltas (headless, tests).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class FrameStage {
  Input,        // after platform events, before any Update
  Sequences,    // after Update: sequences due this frame, tweens
  Completions,  // after LateUpdate: main-thread results of background work
  Render,       // draw the frame
  EndOfFrame,   // end-of-frame waits, before deferred destruction
};

// The host platform: window, events, presentation. Headless runs use none.
class Platform {
 public:
  virtual ~Platform() = default;
  // Reads pending events into Input and forwards pause/quit to the application.
  virtual void PollEvents() = 0;
  // Shows the drawn frame.
  virtual void Present() {}
  // Draws the 3D scene as it stands, without the UI, and writes it to a PNG file; false (with a
  // log line) when nothing can draw or the file could not be written. Headless runs draw nothing.
  virtual bool SavePicture(const std::filesystem::path& file) {
    (void)file;
    return false;
  }
};

class Application {
 public:
  struct Options {
    bool headless = true;
    std::filesystem::path dataDir;  // empty: $XDG_DATA_HOME/crater (or ~/.local/share/crater)
    float fixedDelta = 1.0f / 60.0f;  // headless frame length
    // Headless frames wait out their length in real time, so background work (planet generation)
    // keeps pace as in a live game: screenshots of frame N show what a player sees at frame N.
    bool paceHeadless = false;
  };

  explicit Application(Options options);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The live application, or null.
  static Application* Current();

  using Hook = std::function<void()>;
  // Runs `hook` at `stage` every frame, in registration order; returns an id for RemoveHook.
  std::uint64_t AddHook(FrameStage stage, Hook hook);
  void RemoveHook(std::uint64_t id);

  void SetPlatform(Platform* value) { platform = value; }
  Platform* GetPlatform() const { return platform; }
  const Options& GetOptions() const { return options; }
  const std::filesystem::path& DataDir() const { return dataDir; }

  // One frame that took `unscaledDelta` seconds.
  void Step(float unscaledDelta);
  void StepFrames(int count) {
    for (int i = 0; i < count && !quitRequested; ++i) Step(options.fixedDelta);
  }
  // Runs frames until a quit is requested or `maxFrames` have run (negative: no limit), then quits.
  // Headless frames are fixed-length; windowed frames take real time.
  void Run(int maxFrames = -1);

  void RequestQuit() { quitRequested = true; }
  bool QuitRequested() const { return quitRequested; }
  // Delivers the application's pause (true) or resume (false) to every active component.
  void SetPaused(bool paused);
  // Delivers the quit notification once and tears the scene down.
  void Quit();

  static std::filesystem::path DefaultDataDir();

 private:
  struct HookEntry {
    std::uint64_t id;
    FrameStage stage;
    Hook hook;
    bool removed = false;
  };
  void RunHooks(FrameStage stage);

  Options options;
  std::filesystem::path dataDir;
  Platform* platform = nullptr;
  std::vector<std::unique_ptr<HookEntry>> hooks;  // stable entries: a hook may add hooks while it runs
  std::uint64_t nextHookId = 1;
  bool quitRequested = false;
  bool quitDelivered = false;
};

// Installs the engine's own frame systems (sequences, tweens, ...) into a new application.
void InstallEngineSystems(Application& app);

}  // namespace engine
