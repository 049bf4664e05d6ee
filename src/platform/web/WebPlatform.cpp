#include "platform/web/WebPlatform.h"

#include <emscripten.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"

namespace platform {

WebPlatform::WebPlatform(std::filesystem::path prefsFile) : preferences(std::move(prefsFile)) {}

std::unique_ptr<WebPlatform> WebPlatform::Create(std::filesystem::path prefsFile) {
  std::unique_ptr<WebPlatform> platform(new WebPlatform(std::move(prefsFile)));
  if (!platform->CreateContext()) return nullptr;
  platform->canvas.Follow();
  platform->renderer = std::make_unique<engine::Renderer>();
  platform->audio = WebAudio::Open();
  return platform;
}

bool WebPlatform::CreateContext() {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_TRUE;
  attributes.antialias = EM_FALSE;
  attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  context = emscripten_webgl_create_context(WebCanvas::kSelector, &attributes);
  if (context <= 0) {
    engine::Log::Error("No WebGL2 context on the page's canvas (error " + std::to_string(context) + ")");
    return false;
  }
  emscripten_webgl_make_context_current(context);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  glVersion = version ? version : "?";
  engine::Log::Info("Graphics: " + glVersion);
  return true;
}

WebPlatform::~WebPlatform() {
  Detach();
  lifecycle.reset();
  audio.reset();
  if (context > 0) {
    emscripten_webgl_make_context_current(context);
    renderer.reset();
    emscripten_webgl_destroy_context(context);
  }
}

void WebPlatform::Attach(engine::Application& application) {
  Detach();
  app = &application;
  app->SetPlatform(this);
  renderHook = app->AddHook(engine::FrameStage::Render, [this] { DrawFrame(); });
  // Saves happen inside a frame; the file is copied out when the frame is over.
  persistHook = app->AddHook(engine::FrameStage::EndOfFrame, [this] { preferences.Persist(); });
  lifecycle = std::make_unique<WebPageLifecycle>([this](bool hidden) { SetPaused(hidden); }, [this] { QuitNow(); });
  paused = false;
}

void WebPlatform::Detach() {
  lifecycle.reset();
  if (app && engine::Application::Current() == app) {
    app->RemoveHook(renderHook);
    app->RemoveHook(persistHook);
    app->SetPlatform(nullptr);
  }
  app = nullptr;
  renderHook = 0;
  persistHook = 0;
}

void WebPlatform::SetPaused(bool value) {
  if (paused == value || !app) return;
  paused = value;
  if (value) input.CancelAll();
  app->SetPaused(value);
  // A hidden page may never run again: what the pause saved must be in storage now.
  preferences.PersistNow();
}

void WebPlatform::QuitNow() {
  if (!app) return;
  app->RequestQuit();
  app->Quit();
  preferences.PersistNow();
}

void WebPlatform::PollEvents() {
  canvas.Follow();
  // The browser delivered this frame's events before the frame began: they are handed over as
  // they stand, and the contacts move on to the next frame at once, for the events to come.
  input.Publish();
  input.BeginFrame();
}

void WebPlatform::DrawFrame() {
  emscripten_webgl_make_context_current(context);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  renderer->Render(engine::Screen::Width(), engine::Screen::Height());
}

void WebPlatform::Present() {
  if (presented) return;
  presented = true;
  EM_ASM({
    if (Module.onFirstFrame) Module.onFirstFrame();
  });
}

}  // namespace platform
