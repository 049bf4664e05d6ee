// Where a held layer lives and how a frame starts from it. The layer is an offscreen framebuffer
// of the frame's size, its colour and depth kept from frame to frame. On the desktop the frame's
// own framebuffer starts each frame as a copy of the layer when its depth is of the layer's kind
// (a plain block copy, which a software renderer does in a fraction of a millisecond but only
// once all drawing into the layer is done), and the rest of the scene is drawn over it there.
// A frame whose depth is of another kind gets a second framebuffer, the scene, which starts as
// the copy, gets the rest drawn over it and is then copied, colour only, into the frame.
// In a browser, whose WebGL takes no copied pixels into the page's framebuffer (the copy raises
// no error and lands nowhere), the layer's colour and depth are drawn straight across the page's
// framebuffer and the rest of the scene over them there. Where the copy is straight, a third
// framebuffer, the base, can hold the layer's colour with the UI's held picture laid over it,
// so that a frame copied from it need not lay that picture again. Needs the renderer's current
// GL context for its whole life.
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

  // A frame may start from the base instead: a picture of the layer's colour with more laid
  // over it (the UI's held picture), so that what is laid there need not be laid every frame.
  // Only where the layer is copied straight into the frame and such a copy into `target` has
  // worked; false also when the base cannot be made.
  bool UsesBase(std::uint32_t target) {
    return !drawsAcross && copiesStraight && !failed && straightTarget == target && EnsureBase();
  }
  std::uint32_t Base() const { return framebuffers[2]; }
  // The layer's colour inside `rect` (x0, y0, x1, y1) into the framebuffer `to`.
  void CopyLayerColor(std::uint32_t to, const glm::ivec4& rect) const;
  // Starts the frame as the base's colour and the layer's depth, and leaves `target` bound.
  void BeginSceneFromBase(std::uint32_t target);

 private:
  void Release();
  // The bits of `target`'s depth when it is single-sampled depth without stencil, else 0.
  static int FrameDepthBits(std::uint32_t target);
  // Makes the scene's buffers at the layer's size the first time they are needed.
  bool EnsureScene();
  // The same for the base's colour; its pixels are the caller's to fill.
  bool EnsureBase();
  // The layer's colour and depth from `from` into `to`, moved by `shift`; leaves `to` bound.
  void Copy(std::uint32_t from, std::uint32_t to, glm::ivec2 shift, const glm::vec4& background) const;
  void DrawLayer(glm::ivec2 shift, const glm::vec4& background);

  // The layer, the scene and the base (the last two's buffers made when needed).
  std::uint32_t framebuffers[3] = {};
  std::uint32_t layerColor = 0;        // textures, so that a browser can draw them
  std::uint32_t layerDepth = 0;
  std::uint32_t sceneColor = 0;        // renderbuffers
  std::uint32_t sceneDepth = 0;
  std::uint32_t baseColor = 0;  // a renderbuffer
  bool baseFailed = false;
  std::uint32_t straightTarget = ~0u;  // the framebuffer a straight copy last worked into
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
