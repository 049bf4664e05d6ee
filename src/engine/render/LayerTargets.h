// The two offscreen framebuffers behind a held layer, both of the frame's size with a colour and
// a depth buffer of the same formats (so one copies into the other as a plain block copy, which a
// software renderer does in a fraction of a millisecond): the layer itself, kept from frame to
// frame, and the scene, which starts each frame as a copy of the layer, gets the rest of the
// scene drawn over it and is then copied, colour only, into the frame's own framebuffer (in a
// browser, drawn across it as a texture). Needs the renderer's current GL context for its whole
// life.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/ShaderProgram.h"

namespace engine {

class LayerTargets {
 public:
  LayerTargets() = default;
  ~LayerTargets();
  LayerTargets(const LayerTargets&) = delete;
  LayerTargets& operator=(const LayerTargets&) = delete;

  // Makes or resizes both; false (logged once) when the driver cannot make them complete.
  // True with `resized` set when the layer's pixels were lost.
  bool Ensure(int width, int height, bool& resized);
  std::uint32_t Layer() const { return framebuffers[0]; }
  std::uint32_t Scene() const { return framebuffers[1]; }
  // Copies the layer's colour and depth into the scene and leaves the scene bound for drawing.
  void BeginScene() const;
  // Copies the scene's colour into `target` and leaves `target` bound.
  void EndScene(std::uint32_t target);

 private:
  void Release();

  std::uint32_t framebuffers[2] = {};
  void DrawScene();

  std::uint32_t layerColor = 0;   // a renderbuffer
  std::uint32_t sceneColor = 0;   // a texture, so that it can also be drawn
  std::unique_ptr<ShaderProgram> copy;  // made on first use where the scene is drawn across
  std::uint32_t copyVertexArray = 0;
  std::uint32_t depths[2] = {};
  int width = 0;
  int height = 0;
  bool failed = false;
};

}  // namespace engine
