// Where a held layer lives and how a frame starts from it. The layer is an offscreen framebuffer
// of the frame's size, its colour and depth kept from frame to frame. On the desktop a second
// one, the scene, starts each frame as a copy of the layer (a plain block copy, as both share
// their formats, which a software renderer does in a fraction of a millisecond), gets the rest
// of the scene drawn over it and is then copied, colour only, into the frame's own framebuffer.
// In a browser, whose WebGL takes no copied pixels into the page's framebuffer (the copy raises
// no error and lands nowhere), the layer's colour and depth are drawn straight across the page's
// framebuffer and the rest of the scene over them there. Needs the renderer's current GL context
// for its whole life.
#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/render/ShaderProgram.h"

namespace engine {

class LayerTargets {
 public:
  LayerTargets() = default;
  ~LayerTargets();
  LayerTargets(const LayerTargets&) = delete;
  LayerTargets& operator=(const LayerTargets&) = delete;

  // Makes or resizes them; false (logged once) when the driver cannot make them complete.
  // True with `resized` set when the layer's pixels were lost.
  bool Ensure(int width, int height, bool& resized);
  std::uint32_t Layer() const { return framebuffers[0]; }
  // What a browser does (the default there); on the desktop, for tests of it.
  void SetDrawsAcross(bool on);
  // Puts the layer's colour and depth, moved by `shift` pixels, where the rest of the scene is
  // drawn, and leaves that framebuffer bound: the scene's, or in a browser `target` itself.
  // What the move uncovers at the frame's edge shows `background`.
  void BeginScene(std::uint32_t target, glm::ivec2 shift, const glm::vec4& background);
  // Brings the scene's colour into `target` (nothing left to do in a browser) and leaves
  // `target` bound.
  void EndScene(std::uint32_t target) const;

 private:
  void Release();
  void DrawLayer(glm::ivec2 shift, const glm::vec4& background);

  std::uint32_t framebuffers[2] = {};  // the layer, then the scene (desktop only)
  std::uint32_t layerColor = 0;        // textures, so that a browser can draw them
  std::uint32_t layerDepth = 0;
  std::uint32_t sceneColor = 0;        // renderbuffers
  std::uint32_t sceneDepth = 0;
  std::unique_ptr<ShaderProgram> copy;  // made on first use, in a browser
  std::uint32_t copyVertexArray = 0;
  int width = 0;
  int height = 0;
  bool failed = false;
#if defined(__EMSCRIPTEN__)
  bool drawsAcross = true;
#else
  bool drawsAcross = false;
#endif
};

}  // namespace engine
