// What the UI draws this frame, in order, on top of the 3D scene: textured, tinted quads in
// screen pixels (origin bottom-left), each clipped to a rectangle. The UI fills it; the
// renderer draws it after the scene.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Texture2D.h"

namespace engine {

struct UiQuad {
  glm::vec2 corners[4];                 // bottom-left, bottom-right, top-right, top-left (pixels)
  glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};  // u0, v0, u1, v1
  glm::vec4 color{1.0f};                 // straight alpha
  std::shared_ptr<Texture2D> texture;    // null: plain colour
  glm::vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};  // x0, y0, x1, y1 in pixels
  bool alphaTexture = false;             // texture's red channel is coverage (glyphs)
};

class UiDrawList {
 public:
  void Clear() { quads.clear(); }
  void Add(UiQuad quad) { quads.push_back(std::move(quad)); }
  const std::vector<UiQuad>& Quads() const { return quads; }

  // The list the UI fills for the current frame.
  static UiDrawList& Frame();

 private:
  std::vector<UiQuad> quads;
};

}  // namespace engine
