// The desktop (and later phone) host: an SDL2 window with an OpenGL 3.3 core context (GL ES 3.0
// when core is refused), or, headless, the same context on SDL's offscreen driver drawing into
// a framebuffer of a chosen size. Feeds engine::Input and the screen size every frame, turns
// focus loss and minimising into the application's pause, closing into a quit (also when the
// window system destroys the window from outside: the run then ends as after a close), F11 or
// Alt+Enter into fullscreen, owns the Renderer and the sound device, and can write a frame to
// a PNG.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Application.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "platform/SdlInput.h"
#include "platform/SdlMixerAudio.h"
#include "platform/X11WindowWatch.h"

struct SDL_Window;
union SDL_Event;

namespace platform {

class InputRecorder;
class InputReplay;

class SdlPlatform final : public engine::Platform {
 public:
  struct Options {
    std::string title = "Crater";  // default "Crater"
    int width = 1280;              // window size in screen points, or the headless framebuffer's pixels
    int height = 720;
    bool headless = false;         // default false: a visible window
    bool fullscreen = false;       // default false
    bool vsync = true;             // default true
    bool audio = true;             // default true: open the sound device
    bool preferGles = false;       // default false: desktop GL 3.3 core first, GL ES 3.0 as fallback
    bool drawOnlyCaptures = false;  // default false; true: offscreen frames are drawn only to be written
  };

  // Null (with a log line saying why) when no window or GL context could be made.
  static std::unique_ptr<SdlPlatform> Create(const Options& options);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // Becomes the application's platform and draws its frames at FrameStage::Render.
  void Attach(engine::Application& app);
  void Detach();

  void PollEvents() override;
  // Shows the frame: swaps the window's buffers, or, offscreen, waits until the frame is drawn.
  void Present() override;
  // Draws the scene as it stands into the frame once more and waits until it is drawn, so a
  // measurement can compare frames without stepping the game.
  void Redraw();
  // Handles one event as PollEvents would (window, keys, touches).
  void HandleEvent(const SDL_Event& event);
  // Every event handled from now on is recorded too (null: no longer).
  void SetRecorder(InputRecorder* value) { recorder = value; }
  // Events come from the replay from now on; of the window's own, only a close is taken, so
  // whoever watches a replay can end it (null: live input again).
  void SetReplay(InputReplay* value) { replay = value; }
  // Makes the window (or the offscreen framebuffer) this many screen points; the size change
  // reaches the game as the window's size event does.
  void Resize(glm::ivec2 points);
  // The window's size in screen points (offscreen: its framebuffer's pixels).
  glm::ivec2 WindowPoints() const;
  // The drawing surface's size in pixels.
  glm::ivec2 DrawableSize() const;
  // Queues a finger event at a pixel (origin bottom-left) as the device would send it, for the
  // next PollEvents: a driver outside the game plays through the same path as a player's hand.
  void QueueTouch(int fingerId, glm::vec2 position, engine::TouchPhase phase);

  // The last drawn frame, rows bottom to top.
  std::shared_ptr<engine::Texture2D> ReadPixels() const;
  // At the end of frame `frame` (Time::FrameCount), writes it to `file` and asks the app to quit.
  void RequestScreenshot(std::filesystem::path file, int frame);
  // Writes the next presented frame to `file` and lets the run go on, so one run can write many.
  void CaptureNextFrame(std::filesystem::path file);
  // The scene without the UI, drawn now into the frame's target and read back (the frame's own
  // drawing follows and replaces it).
  bool SavePicture(const std::filesystem::path& file) override;
  // Whether the last requested frame was written (false until it has been presented).
  bool ScreenshotWritten() const { return screenshotWritten; }

  void ToggleFullscreen();
  bool IsFullscreen() const;
  bool IsHeadless() const { return options.headless; }
  // Whether the window system destroyed the window from outside; nothing is drawn into it since.
  bool WindowLost() const { return windowLost; }
  engine::Renderer& GetRenderer() { return *renderer; }
  const SdlInput& Input() const { return input; }
  // "OpenGL 4.5 (Core Profile) Mesa ..." or "OpenGL ES 3.2 Mesa ...".
  const std::string& GlVersion() const { return glVersion; }

 private:
  explicit SdlPlatform(const Options& options);
  bool Open();
  bool CreateContext();
  bool CreateOffscreenTarget();
  void SizeOffscreenTarget();
  void UpdateScreenSize();
  // The window's pixels as the window system has them (X11 only), or nullopt.
  std::optional<glm::ivec2> WindowSystemSize() const;
  void SetPaused(bool paused);
  void LoseWindow();
  void DrawFrame();
  bool CaptureDue() const;
  // Offscreen frames nobody will see are not drawn when the options say so.
  bool DrawsThisFrame() const { return !(options.headless && options.drawOnlyCaptures) || CaptureDue(); }

  Options options;
  SDL_Window* window = nullptr;
  void* context = nullptr;
  std::uint32_t framebuffer = 0, colorBuffer = 0, depthBuffer = 0;  // headless target
  std::unique_ptr<engine::Renderer> renderer;
  std::unique_ptr<SdlMixerAudio> audio;
  SdlInput input;
  InputRecorder* recorder = nullptr;
  InputReplay* replay = nullptr;
  engine::Application* app = nullptr;
  std::uint64_t renderHook = 0;
  bool paused = false;
  std::filesystem::path screenshotFile;
  int screenshotFrame = -1;
  bool quitAfterScreenshot = false;
  bool screenshotWritten = false;
  std::string glVersion;
  bool videoStarted = false;
  bool askWindowSystem = false;  // SDL's size is checked against the X window's
  X11WindowWatch windowWatch;
  bool windowLost = false;
};

}  // namespace platform
