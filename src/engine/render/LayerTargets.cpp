#include "engine/render/LayerTargets.h"

#include <epoxy/gl.h>

#include "engine/core/Log.h"

namespace engine {

LayerTargets::~LayerTargets() { Release(); }

void LayerTargets::Release() {
  if (framebuffers[0] != 0) glDeleteFramebuffers(2, framebuffers);
  if (colors[0] != 0) glDeleteRenderbuffers(2, colors);
  if (depths[0] != 0) glDeleteRenderbuffers(2, depths);
  framebuffers[0] = framebuffers[1] = colors[0] = colors[1] = depths[0] = depths[1] = 0;
  width = height = 0;
}

bool LayerTargets::Ensure(int frameWidth, int frameHeight, bool& resized) {
  resized = false;
  if (failed || frameWidth <= 0 || frameHeight <= 0) return false;
  if (frameWidth == width && frameHeight == height) return true;
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  Release();
  glGenFramebuffers(2, framebuffers);
  glGenRenderbuffers(2, colors);
  glGenRenderbuffers(2, depths);
  bool complete = true;
  for (int i = 0; i < 2; ++i) {
    glBindRenderbuffer(GL_RENDERBUFFER, colors[i]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, frameWidth, frameHeight);
    // Depth without stencil: llvmpipe copies a packed depth-stencil buffer pixel by pixel.
    glBindRenderbuffer(GL_RENDERBUFFER, depths[i]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, frameWidth, frameHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[i]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colors[i]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depths[i]);
    complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (!complete) {
    Log::Warning("The held layer's framebuffers are incomplete; every frame draws the whole scene.");
    Release();
    failed = true;
    return false;
  }
  width = frameWidth;
  height = frameHeight;
  resized = true;
  return true;
}

void LayerTargets::BeginScene() const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[0]);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[1]);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[1]);
}

void LayerTargets::EndScene(std::uint32_t target) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[1]);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
}

}  // namespace engine
