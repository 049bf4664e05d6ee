/*
 * Ensure sizes the layer and chooses the way a frame will take, BeginScene follows that choice and
 * EndScene finishes it, so a frame calls them in that order. The ways are a blit into the frame, a
 * blit through the scene's framebuffer, or a draw across the target. Buffers for the scene and the
 * base are made on first need, and Release drops them together with the layer, since all share its
 * size. Failures are remembered in flags, so a way that did not work is not tried again every
 * frame.
 */
#include "engine/render/LayerTargets.h"

#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/render/ShaderSources.h"

namespace engine {
namespace {

// GL's default minifying filter reads mipmaps, and with level 0 alone the texture would be
// incomplete for sampling; hence GL_NEAREST. The new texture stays bound, so Ensure puts the
// earlier binding back.
std::uint32_t NewTexture(GLenum internalFormat, GLenum format, GLenum type, int width, int height) {
  std::uint32_t texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format, type, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return texture;
}

// 32-bit depth is desktop GL's alone; ES and WebGL have 24-bit.
#if defined(GL_DEPTH_COMPONENT32)
constexpr bool kHasDepth32 = true;
GLenum DepthFormat(int bits) { return bits == 32 ? GL_DEPTH_COMPONENT32 : GL_DEPTH_COMPONENT24; }
#else
constexpr bool kHasDepth32 = false;
GLenum DepthFormat(int) { return GL_DEPTH_COMPONENT24; }
#endif

std::uint32_t NewRenderbuffer(GLenum internalFormat, int width, int height) {
  std::uint32_t buffer = 0;
  glGenRenderbuffers(1, &buffer);
  glBindRenderbuffer(GL_RENDERBUFFER, buffer);
  glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
  return buffer;
}

}  // namespace

LayerTargets::~LayerTargets() {
  Release();
  if (copyVertexArray != 0) glDeleteVertexArrays(1, &copyVertexArray);
}

void LayerTargets::SetDrawsAcross(bool on) {
  if (on == drawsAcross) return;
  drawsAcross = on;
  Release();  // made again by the next Ensure
}

void LayerTargets::Release() {
  // The three names come from one glGenFramebuffers call, so the first stands for all. The deletes
  // below need no such test, because GL skips names that are 0.
  if (framebuffers[0] != 0) glDeleteFramebuffers(3, framebuffers);
  const std::uint32_t textures[] = {layerColor, layerDepth};
  const std::uint32_t renderbuffers[] = {sceneColor, sceneDepth, baseColor};
  glDeleteTextures(2, textures);
  glDeleteRenderbuffers(3, renderbuffers);
  framebuffers[0] = framebuffers[1] = framebuffers[2] = layerColor = layerDepth = sceneColor = sceneDepth = baseColor = 0;
  baseFailed = false;
  // With a width of 0 the next Ensure cannot take its early return, so it makes the layer again.
  width = height = depthBits = 0;
  // Not 0, which names the default framebuffer and is a real target.
  straightTarget = ~0u;
}

bool LayerTargets::Ensure(int frameWidth, int frameHeight, std::uint32_t target, bool& resized) {
  resized = false;
  // Release leaves `failed` alone, so one incomplete layer ends all further attempts by this
  // object.
  if (failed || frameWidth <= 0 || frameHeight <= 0) return false;
  // The layer's depth takes the frame's kind where it can (a window's may be 32-bit), so that the
  // frame can start as a plain copy of it; 24-bit otherwise, which every driver can sample.
  // Asked of the driver only when the frame's framebuffer or size changes, not every frame.
  if (target != frameTarget || frameWidth != frameSize.x || frameHeight != frameSize.y) {
    frameTarget = target;
    frameSize = {frameWidth, frameHeight};
    frameBitsKnown = FrameDepthBits(target);
  }
  // 0 matches neither 24 nor 32, so drawing across gives a 24-bit layer and never a straight copy.
  const int frameBits = drawsAcross ? 0 : frameBitsKnown;
  const int bits = kHasDepth32 && frameBits == 32 && epoxy_is_desktop_gl() ? 32 : 24;
  // A depth blit needs the same format on both sides. A 24-bit frame gets a 24-bit layer and a
  // straight copy; a 16-bit one also gets a 24-bit layer, but 16 != 24 sends it through the scene.
  // Worked out before the early return below, since the target or forceScene may change while the
  // size does not.
  copiesStraight = frameBits == bits && !forceScene && !(directFailed && target == directFailedTarget);
  if (frameWidth == width && frameHeight == height && bits == depthBits) return true;
  GLint previous = 0, previousTexture = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
  Release();
  glGenFramebuffers(3, framebuffers);
  // Depth without stencil: llvmpipe copies a packed depth-stencil buffer pixel by pixel.
  layerColor = NewTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, frameWidth, frameHeight);
  layerDepth = NewTexture(DepthFormat(bits), GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, frameWidth, frameHeight);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[0]);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, layerColor, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, layerDepth, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (!complete) {
    Log::Warning("The held layer's framebuffers are incomplete; every frame draws the whole scene.");
    Release();
    failed = true;
    return false;
  }
  width = frameWidth;
  height = frameHeight;
  depthBits = bits;
  // The new textures hold no picture yet, so the caller has to draw the whole layer.
  resized = true;
  return true;
}

int LayerTargets::FrameDepthBits(std::uint32_t target) {
  GLint previous = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  // Depth and stencil sizes can be asked only of a bound framebuffer; the draw binding is borrowed
  // and put back at the end.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  // The default framebuffer names its buffers differently from an object's attachments.
  const GLenum depth = target == 0 ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
  const GLenum stencil = target == 0 ? GL_STENCIL : GL_STENCIL_ATTACHMENT;
  GLint type = GL_NONE, bits = 0, stencilType = GL_NONE, stencilBits = 0, samples = 0;
  glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, depth, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
  if (type != GL_NONE) {
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, depth, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, stencil, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &stencilType);
    if (stencilType != GL_NONE) {
      glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, stencil, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                            &stencilBits);
    }
  }
  glGetIntegerv(GL_SAMPLES, &samples);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previous));
  // A depth of 24 bits with 8 of stencil answers 0, as does any multisampled target, and Ensure
  // then rules out the straight copy.
  return type != GL_NONE && stencilBits == 0 && samples == 0 ? bits : 0;
}

bool LayerTargets::EnsureScene() {
  if (framebuffers[1] == 0 || width <= 0) return false;
  if (sceneColor != 0) return true;
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  sceneColor = NewRenderbuffer(GL_RGBA8, width, height);
  // The layer's own depth format, so that Copy can blit depth as well as colour.
  sceneDepth = NewRenderbuffer(DepthFormat(depthBits), width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[1]);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  return complete;
}

// A failure holds until Release clears it, so the driver is asked once for each size. The base
// gets no depth buffer, because BeginSceneFromBase takes depth from the layer.
bool LayerTargets::EnsureBase() {
  if (framebuffers[2] == 0 || width <= 0 || baseFailed) return false;
  if (baseColor != 0) return true;
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  baseColor = NewRenderbuffer(GL_RGBA8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[2]);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, baseColor);
  baseFailed = glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE;
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  return !baseFailed;
}

void LayerTargets::CopyLayerColor(std::uint32_t to, const glm::ivec4& rect) const {
  // In an 800 by 600 layer, a rectangle of (-5, 10, 30, 700) becomes (0, 10, 30, 600). One wholly
  // outside comes out empty and returns before any binding changes.
  const glm::ivec4 r = glm::clamp(rect, glm::ivec4(0), glm::ivec4(width, height, width, height));
  if (r.x >= r.z || r.y >= r.w) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[0]);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
  glBlitFramebuffer(r.x, r.y, r.z, r.w, r.x, r.y, r.z, r.w, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// Two blits, because the colour is in the base and the depth in the layer. The depth blit needs
// matching formats, so call this only after UsesBase has answered true for the same target.
// Clearing sceneUsed leaves EndScene nothing to copy.
void LayerTargets::BeginSceneFromBase(std::uint32_t target) {
  sceneUsed = false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[2]);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[0]);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
}

void LayerTargets::Copy(std::uint32_t from, std::uint32_t to, glm::ivec2 shift, const glm::vec4& background) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
  // Without a shift the blit covers every pixel, so a clear would be wasted.
  if (shift != glm::ivec2(0)) {
    glClearColor(background.r, background.g, background.b, background.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // The part of the layer that stays inside the frame once moved.
  const glm::ivec2 size(width, height);
  // With a width of 800 and a shift of 10, columns 0 to 790 land on 10 to 800; with -10, columns
  // 10 to 800 land on 0 to 790. A shift of the full size or more leaves nothing to copy, and only
  // the background shows.
  const glm::ivec2 low = glm::max(glm::ivec2(0), -shift);
  const glm::ivec2 high = glm::min(size, size - shift);
  if (glm::all(glm::lessThan(low, high))) {
    glBlitFramebuffer(low.x, low.y, high.x, high.y, low.x + shift.x, low.y + shift.y, high.x + shift.x, high.y + shift.y,
                      GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, to);
}

void LayerTargets::BeginScene(std::uint32_t target, glm::ivec2 shift, const glm::vec4& background) {
  sceneUsed = false;
  if (drawsAcross) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    DrawLayer(shift, background);
    return;
  }
  // Straight into the frame when its depth is the layer's kind: one copy, and nothing to wait
  // for at the end. Otherwise through the scene, whose colour the end of the frame copies over.
  if (copiesStraight) {
    // Errors raised before are not the copy's (a lost context keeps raising one).
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
    // Whether the driver accepts this blit is learnt only from the error it raises, so the error
    // is read right after it.
    Copy(framebuffers[0], target, shift, background);
    if (glGetError() == GL_NO_ERROR) {
      // UsesBase waits for this proof before it lets a frame start from the base.
      straightTarget = target;
      return;
    }
    straightTarget = ~0u;
    Log::Warning(
        "The frame's framebuffer takes no copy of the held layer's depth; the layer goes through a scene of its own.");
    // Ensure reads this pair and stops choosing the straight copy for this target; the present
    // frame carries on below through the scene.
    directFailed = true;
    directFailedTarget = target;
    sceneNoted = true;  // the warning has said so
  }
  if (!forceScene && !sceneNoted) {
    Log::Info("The frame's depth is not of the held layer's kind; the layer goes through a scene of its own.");
    sceneNoted = true;
  }
  if (!EnsureScene()) {
    // Nothing better: the frame itself, drawn across.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    DrawLayer(shift, background);
    return;
  }
  Copy(framebuffers[0], framebuffers[1], shift, background);
  sceneUsed = true;
}

// Only colour is copied: the scene's depth has done its work once the drawing is over. For frames
// that did not use the scene this just binds `target`.
void LayerTargets::EndScene(std::uint32_t target) const {
  if (sceneUsed) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[1]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target);
}

// Every pixel's colour and depth from the layer. The GL state this draw relies on is set here;
// the scene's drawing sets its own after it, and the renderer's guard puts the rest back.
void LayerTargets::DrawLayer(glm::ivec2 shift, const glm::vec4& background) {
  // Made here rather than in the constructor, so a frame that is never drawn across costs no
  // shader. The vertex array has no attributes; it is there because a core profile refuses to draw
  // without one bound.
  if (!copy) {
    copy = std::make_unique<ShaderProgram>("layer-copy", ShaderSources::kCopyVertex, ShaderSources::kCopyFragment);
    glGenVertexArrays(1, &copyVertexArray);
  }
  if (!copy->IsValid()) return;
  glEnable(GL_DEPTH_TEST);
  // GL writes depth only while the depth test is enabled, so the test stays on and is made to pass
  // everywhere; disabling it would lose the layer's depth.
  glDepthFunc(GL_ALWAYS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glUseProgram(copy->Id());
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, layerDepth);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, layerColor);
  glUniform1i(copy->Uniform("uColor"), 0);
  glUniform1i(copy->Uniform("uDepth"), 1);
  glUniform2i(copy->Uniform("uShift"), shift.x, shift.y);
  glUniform4f(copy->Uniform("uBackground"), background.r, background.g, background.b, background.a);
  glBindVertexArray(copyVertexArray);
  // Three vertices without any buffer: the vertex shader has to place them by itself.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace engine
