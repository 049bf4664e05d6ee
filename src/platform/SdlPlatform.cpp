/*
 * Runs an SDL window or a headless framebuffer with its GL context, from the first hint to
 * teardown. Create calls Open, which builds everything in a fixed order, and the destructor undoes
 * whatever part of that was reached. Attach then ties the platform to an application: PollEvents
 * feeds the input, DrawFrame runs from the render hook, and Present captures and shows what was
 * drawn. Rendering and read-back take their size from engine::Screen, so a size change has to pass
 * through UpdateScreenSize. Once windowLost is set, nothing is drawn or captured again.
 */
#include "platform/SdlPlatform.h"

#include "platform/SharedHeap.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "platform/GlDrawableSize.h"
#include "platform/InputRecorder.h"
#include "platform/InputReplay.h"
#include "platform/PngWriter.h"

namespace platform {
namespace {

// SDL keeps GL attributes until they are overwritten, so this and RequestEs each set all three
// values; either can then replace the other's request before a second attempt.
void RequestCore() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
}

void RequestEs() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
}

}  // namespace

SdlPlatform::SdlPlatform(const Options& opts) : options(opts) {}

std::unique_ptr<SdlPlatform> SdlPlatform::Create(const Options& options) {
  // The constructor is private, so make_unique cannot reach it. When Open fails halfway, the
  // half-built platform is destroyed on return, which is why the destructor tests each piece
  // before releasing it.
  std::unique_ptr<SdlPlatform> platform(new SdlPlatform(options));
  if (!platform->Open()) return nullptr;
  return platform;
}

bool SdlPlatform::Open() {
  ShareOneHeap();
  // Headless runs must never pop a window up, whatever display there is.
  if (options.headless && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  // Touches arrive as finger events; SDL's mouse copies of them would count every tap twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // The hints above must be set by now, because SDL picks the video driver during this call.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    engine::Log::Error(std::string("Video could not start: ") + SDL_GetError());
    return false;
  }
  videoStarted = true;
  // Depth size and double buffering have to be requested before the window exists, since SDL
  // chooses the window's pixel format from them.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (options.fullscreen && !options.headless) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                            options.height, flags);
  if (!window) {
    engine::Log::Error(std::string("Window could not be created: ") + SDL_GetError());
    return false;
  }
  if (!CreateContext()) return false;
  if (options.headless && !CreateOffscreenTarget()) return false;
  renderer = std::make_unique<engine::Renderer>();
  if (options.audio) audio = SdlMixerAudio::Open();
  const char* driver = SDL_GetCurrentVideoDriver();
  // Only a visible window on X11 gets the second opinion on its size and the watch for its
  // destruction; on any other driver WindowSystemSize returns nullopt and SDL's numbers stand.
  askWindowSystem = !options.headless && driver != nullptr && std::string_view(driver) == "x11";
  if (askWindowSystem) windowWatch.Start(window);
  UpdateScreenSize();
  return true;
}

std::optional<glm::ivec2> SdlPlatform::WindowSystemSize() const {
  if (!askWindowSystem || windowLost) return std::nullopt;
  // CurrentGlDrawableSize takes no window, so the right context must be current before it is
  // asked.
  SDL_GL_MakeCurrent(window, context);
  return CurrentGlDrawableSize();
}

bool SdlPlatform::CreateContext() {
  // Phones only have GL ES; asking for it on the desktop checks the shaders still suit them.
  if (options.preferGles) {
    RequestEs();
  } else {
    RequestCore();
  }
  context = SDL_GL_CreateContext(window);
  if (!context) {
    // The second attempt asks for the other kind of context in the same window; only when both are
    // refused does opening fail.
    if (options.preferGles) {
      RequestCore();
    } else {
      RequestEs();
    }
    context = SDL_GL_CreateContext(window);
  }
  if (!context) {
    engine::Log::Error(std::string("No OpenGL 3.3 or GL ES 3.0 context: ") + SDL_GetError());
    return false;
  }
  SDL_GL_MakeCurrent(window, context);
  if (!options.headless) SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // A desktop version string starts with the number, while an ES one already starts with "OpenGL
  // ES", so only the desktop one gets the prefix.
  glVersion = std::string(epoxy_is_desktop_gl() ? "OpenGL " : "") + (version ? version : "?");
  engine::Log::Info("Graphics: " + glVersion);
  return true;
}

// Gives both renderbuffers storage of the size in options. Their names stay the same, so Resize
// can call this again without attaching them to the framebuffer anew.
void SdlPlatform::SizeOffscreenTarget() {
  glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, options.width, options.height);
  glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
  // Depth of the held layer's kind, so that a frame starts as a plain copy of it.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, options.width, options.height);
}

bool SdlPlatform::CreateOffscreenTarget() {
  glGenFramebuffers(1, &framebuffer);
  glGenRenderbuffers(1, &colorBuffer);
  glGenRenderbuffers(1, &depthBuffer);
  SizeOffscreenTarget();
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    engine::Log::Error("The offscreen framebuffer is incomplete.");
    // The three GL names are left in place here; the destructor deletes them while the context is
    // still alive.
    return false;
  }
  return true;
}

SdlPlatform::~SdlPlatform() {
  // The render hook captures this, so it must be gone before anything it draws with is taken down.
  // After that the order is GL objects, context, window, and SDL's subsystems last.
  Detach();
  audio.reset();
  if (context) {
    // A destroyed window cannot be made current again; the context still is, from its last frame.
    if (!windowLost) SDL_GL_MakeCurrent(window, context);
    renderer.reset();
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (colorBuffer) glDeleteRenderbuffers(1, &colorBuffer);
    if (depthBuffer) glDeleteRenderbuffers(1, &depthBuffer);
    SDL_GL_DeleteContext(context);
  }
  if (window) SDL_DestroyWindow(window);
  windowWatch.Stop();
  if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlPlatform::Attach(engine::Application& application) {
  // Lets go of any earlier application first, so that the platform never holds two render hooks.
  Detach();
  app = &application;
  app->SetPlatform(this);
  renderHook = app->AddHook(engine::FrameStage::Render, [this] { DrawFrame(); });
  paused = false;
}

void SdlPlatform::Detach() {
  // The application may already be gone (it was destroyed first).
  if (app && engine::Application::Current() == app) {
    app->RemoveHook(renderHook);
    app->SetPlatform(nullptr);
  }
  app = nullptr;
  renderHook = 0;
}

void SdlPlatform::UpdateScreenSize() {
  // Headless runs keep these values, so pixels and points are equal there. In a window they are
  // replaced by SDL's figures, which differ on a high-density display.
  int pixelsW = options.width, pixelsH = options.height, pointsW = options.width, pointsH = options.height;
  if (!options.headless) {
    SDL_GL_GetDrawableSize(window, &pixelsW, &pixelsH);
    SDL_GetWindowSize(window, &pointsW, &pointsH);
    // SDL takes a fullscreen request as granted; the window system knows what the window became.
    if (const auto real = WindowSystemSize(); real && (real->x != pixelsW || real->y != pixelsH)) {
      if (pixelsW > 0 && pixelsH > 0) {
        // Keeps SDL's ratio of points to pixels for the corrected size: with 1280 points for 2560
        // pixels and a real width of 1920, the points become 1280 * 1920 / 2560 = 960. Multiplying
        // first keeps the integer division from dropping the ratio.
        pointsW = pointsW * real->x / pixelsW;
        pointsH = pointsH * real->y / pixelsH;
      }
      pixelsW = real->x;
      pixelsH = real->y;
    }
    float dpi = 0.0f;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &dpi, nullptr, nullptr) == 0 && dpi > 0.0f) {
      engine::Screen::SetDpi(dpi);
    }
  }
  engine::Screen::SetSize(pixelsW, pixelsH);
  input.SetSurface(pixelsW, pixelsH, pointsW, pointsH);
}

void SdlPlatform::SetPaused(bool value) {
  // Losing focus and being minimised can both arrive for one action; the second is ignored here.
  // Without an application nothing is remembered, and Attach starts from unpaused.
  if (paused == value || !app) return;
  paused = value;
  app->SetPaused(value);
}

void SdlPlatform::LoseWindow() {
  if (windowLost) return;
  windowLost = true;
  engine::Log::Warning("The window was destroyed from outside the game; the game quits as after a close.");
  if (app) app->RequestQuit();
}

// Gathers one frame of input between BeginFrame and Publish. Events from the window or the replay
// must be handled in between, and the size check comes before Publish so that the surface size is
// current by then.
void SdlPlatform::PollEvents() {
  input.BeginFrame();
  if (recorder) recorder->BeginFrame();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // Handled ahead of the replay filter and the recorder, so a destroyed window is noticed during
    // a replay too and never enters a recording.
    if (event.type == SDL_SYSWMEVENT) {  // the window system's own events: only the window's end counts
      HandleEvent(event);
      continue;
    }
    const bool close = event.type == SDL_QUIT ||
                       (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
    // The queue is still drained during a replay, but everything except a close is dropped,
    // including touches from QueueTouch.
    if (replay && !close) continue;
    if (recorder) recorder->Record(event, DrawableSize());
    HandleEvent(event);
  }
  if (replay) replay->DeliverFrame(*this);
  // A window manager may grant fullscreen after SDL reported it, with no size event to follow.
  if (const auto real = WindowSystemSize();
      real && (real->x != engine::Screen::Width() || real->y != engine::Screen::Height())) {
    UpdateScreenSize();
  }
  input.Publish();
}

void SdlPlatform::QueueTouch(int fingerId, glm::vec2 position, engine::TouchPhase phase) {
  SDL_Event event{};
  switch (phase) {
    case engine::TouchPhase::Began: event.type = SDL_FINGERDOWN; break;
    case engine::TouchPhase::Moved:
    case engine::TouchPhase::Stationary: event.type = SDL_FINGERMOTION; break;
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Canceled: event.type = SDL_FINGERUP; break;
  }
  // At least 1 in each direction, so a screen size of zero cannot cause a division by zero.
  const glm::vec2 size(static_cast<float>(std::max(engine::Screen::Width(), 1)),
                       static_cast<float>(std::max(engine::Screen::Height(), 1)));
  event.tfinger.touchId = 1;
  event.tfinger.fingerId = fingerId;
  event.tfinger.x = position.x / size.x;
  // SDL counts finger positions as fractions from the top left, so y is flipped: on a 1280 by 720
  // surface, pixel (320, 180) from the bottom left becomes (0.25, 0.75).
  event.tfinger.y = 1.0f - position.y / size.y;
  event.tfinger.pressure = 1.0f;
  if (SDL_PushEvent(&event) < 0) engine::Log::Warning(std::string("A touch could not be queued: ") + SDL_GetError());
}

void SdlPlatform::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      if (app) app->RequestQuit();
      return;
    case SDL_SYSWMEVENT:
      if (windowWatch.IsDestroyed(event)) LoseWindow();
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      SetPaused(true);
      return;
    case SDL_APP_DIDENTERFOREGROUND:
      SetPaused(false);
      return;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          // The release of a key held during the switch goes to another window, so held input is
          // ended here instead of staying down.
          input.CancelAll();
          SetPaused(true);
          return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
          SetPaused(false);
          return;
        case SDL_WINDOWEVENT_CLOSE:
          if (app) app->RequestQuit();
          return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          UpdateScreenSize();
          return;
        default:
          return;
      }
    case SDL_KEYDOWN: {
      const SDL_Keycode key = event.key.keysym.sym;
      const bool altEnter = (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT);
      // Repeats are skipped because holding the key would otherwise flip the mode over and over.
      // The key still goes on to the input afterwards.
      if (!event.key.repeat && (key == SDLK_F11 || altEnter)) ToggleFullscreen();
      input.Handle(event);
      return;
    }
    default:
      input.Handle(event);
      return;
  }
}

void SdlPlatform::Resize(glm::ivec2 points) {
  points = glm::clamp(points, glm::ivec2(16), glm::ivec2(RecordedEventLimits::kMaxWindowSide));
  if (!options.headless) {
    // SDL reports the new size as an event, and UpdateScreenSize runs when that is handled. The
    // offscreen path below gets no such event, so it updates the screen itself.
    SDL_SetWindowSize(window, points.x, points.y);
    return;
  }
  options.width = points.x;
  options.height = points.y;
  SDL_GL_MakeCurrent(window, context);
  SizeOffscreenTarget();
  UpdateScreenSize();
}

glm::ivec2 SdlPlatform::WindowPoints() const {
  if (options.headless) return {options.width, options.height};
  glm::ivec2 points{options.width, options.height};
  SDL_GetWindowSize(window, &points.x, &points.y);
  return points;
}

glm::ivec2 SdlPlatform::DrawableSize() const {
  if (options.headless) return {options.width, options.height};
  glm::ivec2 pixels{options.width, options.height};
  SDL_GL_GetDrawableSize(window, &pixels.x, &pixels.y);
  return pixels;
}

void SdlPlatform::ToggleFullscreen() {
  if (options.headless) return;
  SDL_SetWindowFullscreen(window, IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  UpdateScreenSize();
}

bool SdlPlatform::IsFullscreen() const {
  // The desktop fullscreen flag is made of several bits, one of them shared with ordinary
  // fullscreen, so the whole mask is compared rather than tested for nonzero.
  return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

bool SdlPlatform::CaptureDue() const {
  // A negative frame means no request. Using >= lets a request for a frame already past succeed:
  // asked for frame 120 at frame 150, it is taken at 150.
  return screenshotFrame >= 0 && engine::Time::FrameCount() >= screenshotFrame;
}

void SdlPlatform::DrawFrame() {
  if (windowLost || !DrawsThisFrame()) return;
  // A window destroyed since the events were read has no pixels left to draw into; copying the
  // frame into it would write past what the driver kept of it.
  if (askWindowSystem && !WindowSystemSize()) return;
  SDL_GL_MakeCurrent(window, context);
  // Zero in a visible run, which is the window's own framebuffer.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  renderer->Render(engine::Screen::Width(), engine::Screen::Height());
}

std::shared_ptr<engine::Texture2D> SdlPlatform::ReadPixels() const {
  auto image = engine::Texture2D::Create(engine::Screen::Width(), engine::Screen::Height(), 0);
  SDL_GL_MakeCurrent(window, context);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Only the window's framebuffer has a back buffer to select; an offscreen one reads from its
  // colour attachment by default and would reject GL_BACK.
  if (framebuffer == 0) glReadBuffer(GL_BACK);
  glReadPixels(0, 0, image->width, image->height, GL_RGBA, GL_UNSIGNED_BYTE, image->pixels.data());
  return image;
}

bool SdlPlatform::SavePicture(const std::filesystem::path& file) {
  if (!renderer || windowLost) return false;
  SDL_GL_MakeCurrent(window, context);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  renderer->Render(engine::Screen::Width(), engine::Screen::Height(), false);
  glFinish();
  const bool written = PngWriter::Write(file, *ReadPixels());
  if (written) engine::Log::Info("Picture written to " + file.string());
  return written;
}

// There is one slot for captures, so a new request of either kind replaces one still waiting.
void SdlPlatform::RequestScreenshot(std::filesystem::path file, int frame) {
  screenshotFile = std::move(file);
  screenshotFrame = frame;
  quitAfterScreenshot = true;
  screenshotWritten = false;
}

void SdlPlatform::CaptureNextFrame(std::filesystem::path file) {
  screenshotFile = std::move(file);
  // Every frame count reaches 0, so the next Present takes the capture. With drawOnlyCaptures the
  // request must be in place before DrawFrame runs, as that frame is otherwise not drawn.
  screenshotFrame = 0;
  quitAfterScreenshot = false;
  screenshotWritten = false;
}

void SdlPlatform::Present() {
  if (windowLost || !DrawsThisFrame()) return;
  // The capture must come before the swap, after which the back buffer's contents are undefined.
  if (CaptureDue()) {
    screenshotWritten = PngWriter::Write(screenshotFile, *ReadPixels());
    if (screenshotWritten) engine::Log::Info("Screenshot written to " + screenshotFile.string());
    // Cleared even if writing failed, so a capture is tried once and not again on every later
    // frame.
    screenshotFrame = -1;
    if (quitAfterScreenshot && app) app->RequestQuit();
  }
  // Nothing swaps an offscreen frame, so without waiting for it an unpaced run would queue
  // frames in the driver without bound.
  if (options.headless) {
    glFinish();
  } else {
    SDL_GL_SwapWindow(window);
  }
}

void SdlPlatform::Redraw() {
  DrawFrame();
  glFinish();
}

}  // namespace platform
