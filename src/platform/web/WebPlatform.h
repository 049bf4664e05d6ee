// The browser host: a WebGL2 context on the page's canvas, which follows the page's size and
// pixel ratio; touches and the mouse fed to engine::Input; page visibility as the application's
// pause and pagehide as its quit; the preference file kept in browser storage after every save.
// Owns the Renderer and the sound device (Web Audio). Frames are driven by the browser (WebMainLoop), not by Application::Run.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <emscripten/html5.h>

#include "engine/core/Application.h"
#include "engine/render/Renderer.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebCanvas.h"
#include "platform/web/WebInput.h"
#include "platform/web/WebPageLifecycle.h"
#include "platform/web/WebPreferenceMirror.h"

namespace platform {

class WebPlatform final : public engine::Platform {
 public:
  // Null (with a log line saying why) when the page gives no WebGL2 context. `prefsFile` is the
  // preference store's file, restored from browser storage by Restore before the store loads.
  static std::unique_ptr<WebPlatform> Create(std::filesystem::path prefsFile);
  ~WebPlatform() override;
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  WebPreferenceMirror& Preferences() { return preferences; }

  // Becomes the application's platform and draws its frames at FrameStage::Render.
  void Attach(engine::Application& app);
  void Detach();

  void PollEvents() override;
  // The browser shows the frame once the frame's callback returns; the first one tells the page.
  void Present() override;

  // Whether the page is hidden (the game is paused until it shows again).
  bool Paused() const { return paused; }
  const std::string& GlVersion() const { return glVersion; }

 private:
  explicit WebPlatform(std::filesystem::path prefsFile);
  bool CreateContext();
  void SetPaused(bool paused);
  void QuitNow();
  void DrawFrame();

  WebCanvas canvas;
  WebInput input{canvas};
  WebPreferenceMirror preferences;
  std::unique_ptr<WebPageLifecycle> lifecycle;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  std::unique_ptr<engine::Renderer> renderer;
  std::unique_ptr<WebAudio> audio;
  engine::Application* app = nullptr;
  std::uint64_t renderHook = 0;
  std::uint64_t persistHook = 0;
  bool paused = false;
  bool presented = false;
  std::string glVersion;
};

}  // namespace platform
