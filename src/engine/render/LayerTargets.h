// Where a held layer lives and how a frame starts from it. The layer is an offscreen framebuffer
// of the frame's size, its colour and depth kept from frame to frame. On the desktop the frame's
// own framebuffer starts each frame as a copy of the layer when its depth is of the layer's kind
// (a plain block copy, which a software renderer does in a fraction of a millisecond but only
// once all drawing into the layer is done), and the rest of the scene is drawn over it there.
// A frame whose depth is of another kind gets a second framebuffer, the scene, which starts as
// the copy, gets the rest drawn over it and is then copied, colour only, into the frame.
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
  // `target` is the frame's framebuffer, whose depth the layer's takes after where it can.
  bool Ensure(int width, int height, std::uint32_t target, bool& resized);
  std::uint32_t Layer() const { return framebuffers[0]; }
  // What a browser does (the default there); on the desktop, for tests of it.
  void SetDrawsAcross(bool on);
  // Every frame through the scene, whatever the frame's depth (for tests of that way).
  void SetThroughScene(bool on) { forceScene = on; }
  // Puts the layer's colour and depth, moved by `shift` pixels, where the rest of the scene is
  // drawn, and leaves that framebuffer bound: `target` itself, or the scene.
  // What the move uncovers at the frame's edge shows `background`.
  void BeginScene(std::uint32_t target, glm::ivec2 shift, const glm::vec4& background);
  // Brings the scene's colour into `target` if the frame went through it, and leaves `target`
  // bound.
  void EndScene(std::uint32_t target) const;
  // The last frame went through the scene.
  bool WentThroughScene() const { return sceneUsed; }

 private:
  void Release();
  // The bits of `target`'s depth when it is single-sampled depth without stencil, else 0.
  static int FrameDepthBits(std::uint32_t target);
  // Makes the scene's buffers at the layer's size the first time they are needed.
  bool EnsureScene();
  // The layer's colour and depth from `from` into `to`, moved by `shift`; leaves `to` bound.
  void Copy(std::uint32_t from, std::uint32_t to, glm::ivec2 shift, const glm::vec4& background) const;
  void DrawLayer(glm::ivec2 shift, const glm::vec4& background);

  std::uint32_t framebuffers[2] = {};  // the layer, then the scene (its buffers made when needed)
  std::uint32_t layerColor = 0;        // textures, so that a browser can draw them
  std::uint32_t layerDepth = 0;
  std::uint32_t sceneColor = 0;        // renderbuffers
  std::uint32_t sceneDepth = 0;
  std::unique_ptr<ShaderProgram> copy;  // made on first use, in a browser
  std::uint32_t copyVertexArray = 0;
  int width = 0;
  int height = 0;
  bool failed = false;
  int depthBits = 0;            // of the layer's depth
  bool copiesStraight = false;  // the frame takes a copy of the layer's depth
  bool sceneUsed = false;       // this frame's
  bool forceScene = false;
  bool sceneNoted = false;      // logged once
  bool directFailed = false;    // a straight copy into this target raised an error
  std::uint32_t directFailedTarget = 0;
  // The frame's framebuffer and size when its depth was last asked for (none yet: no frame is
  // 0 pixels wide), and the answer.
  std::uint32_t frameTarget = 0;
  glm::ivec2 frameSize{0};
  int frameBitsKnown = 0;
#if defined(__EMSCRIPTEN__)
  bool drawsAcross = true;
#else
  bool drawsAcross = false;
#endif
};

}  // namespace engine
