#include "engine/render/LayerTargets.h"

#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/render/ShaderSources.h"

namespace engine {
namespace {

// Chromium's WebGL takes no copied pixels into the page's own framebuffer: the copy raises no
// error and lands nowhere. There the scene is drawn across the frame as a texture instead.
#if defined(__EMSCRIPTEN__)
constexpr bool kCopiesByDrawing = true;
#else
constexpr bool kCopiesByDrawing = false;
#endif

}  // namespace

LayerTargets::~LayerTargets() {
  Release();
  if (copyVertexArray != 0) glDeleteVertexArrays(1, &copyVertexArray);
}

void LayerTargets::Release() {
  if (framebuffers[0] != 0) glDeleteFramebuffers(2, framebuffers);
  if (layerColor != 0) glDeleteRenderbuffers(1, &layerColor);
  if (sceneColor != 0) glDeleteTextures(1, &sceneColor);
  if (depths[0] != 0) glDeleteRenderbuffers(2, depths);
  framebuffers[0] = framebuffers[1] = layerColor = sceneColor = depths[0] = depths[1] = 0;
  width = height = 0;
}

bool LayerTargets::Ensure(int frameWidth, int frameHeight, bool& resized) {
  resized = false;
  if (failed || frameWidth <= 0 || frameHeight <= 0) return false;
  if (frameWidth == width && frameHeight == height) return true;
  GLint previous = 0, previousTexture = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
  Release();
  glGenFramebuffers(2, framebuffers);
  glGenRenderbuffers(1, &layerColor);
  glGenTextures(1, &sceneColor);
  glGenRenderbuffers(2, depths);
  glBindRenderbuffer(GL_RENDERBUFFER, layerColor);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, frameWidth, frameHeight);
  glBindTexture(GL_TEXTURE_2D, sceneColor);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, frameWidth, frameHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
  bool complete = true;
  for (int i = 0; i < 2; ++i) {
    // Depth without stencil: llvmpipe copies a packed depth-stencil buffer pixel by pixel.
    glBindRenderbuffer(GL_RENDERBUFFER, depths[i]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, frameWidth, frameHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[i]);
    if (i == 0) {
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, layerColor);
    } else {
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
    }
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

void LayerTargets::EndScene(std::uint32_t target) {
  if (kCopiesByDrawing) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    DrawScene();
    return;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[1]);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
}

// Every GL state this draw relies on is set here; the renderer's guard puts the rest back.
void LayerTargets::DrawScene() {
  if (!copy) {
    copy = std::make_unique<ShaderProgram>("layer-copy", ShaderSources::kCopyVertex, ShaderSources::kCopyFragment);
    glGenVertexArrays(1, &copyVertexArray);
  }
  if (!copy->IsValid()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glUseProgram(copy->Id());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sceneColor);
  glUniform1i(copy->Uniform("uFrame"), 0);
  glBindVertexArray(copyVertexArray);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

}  // namespace engine
