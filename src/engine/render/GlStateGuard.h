// Saves the GL state the renderer touches and puts it back when it goes out of scope, so the
// renderer leaves the context as it found it (programs, bindings, blend, depth, face culling, scissor,
// viewport).
#pragma once

#include <cstdint>

namespace engine {

class GlStateGuard {
 public:
  GlStateGuard();
  ~GlStateGuard();
  GlStateGuard(const GlStateGuard&) = delete;
  GlStateGuard& operator=(const GlStateGuard&) = delete;

 private:
  int program = 0, vertexArray = 0, arrayBuffer = 0, activeTexture = 0, texture = 0;
  int viewport[4] = {}, scissorBox[4] = {};
  int blendSrcRgb = 0, blendDstRgb = 0, blendSrcAlpha = 0, blendDstAlpha = 0;
  int blendEquationRgb = 0, blendEquationAlpha = 0, depthFunc = 0, cullFaceMode = 0, frontFace = 0;
  std::uint8_t depthMask = 0;
  std::uint8_t colorMask[4] = {};
  float clearColor[4] = {};
  bool blend = false, depthTest = false, cullFace = false, scissorTest = false, programPointSize = false;
};

}  // namespace engine
