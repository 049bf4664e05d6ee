// A picture of the UI's last quads, kept from frame to frame while they stay the same, so a
// frame lays it over the scene in one pass instead of drawing every panel, icon and glyph again.
// The quads are drawn into it over transparent black with the UI's own blending, which leaves
// each pixel's colour premultiplied by its coverage; laid over the scene with
// (one, one minus alpha) blending, the result is what drawing the quads there gives, to within
// a level of rounding. Only the tiles its quads reach are laid over, so the empty middle of the
// screen costs nothing. Needs the renderer's current GL context for its whole life.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/ShaderProgram.h"

namespace engine {

class UiHeldPicture {
 public:
  UiHeldPicture();
  ~UiHeldPicture();
  UiHeldPicture(const UiHeldPicture&) = delete;
  UiHeldPicture& operator=(const UiHeldPicture&) = delete;

  // Binds the picture, sized to the frame and cleared, for the quads to be drawn into; false
  // (logged once) when the driver cannot make it, and the caller draws them as usual. With
  // `part` (x0, y0, x1, y1) only that rectangle is cleared, to be drawn again, and the rest kept.
  bool BeginDrawing(int width, int height, const glm::ivec4* part = nullptr);
  // Goes back to the framebuffer bound before, with the pixel rectangles (x0, y0, x1, y1) the
  // quads drawn can have touched.
  void EndDrawing(const std::vector<glm::vec4>& touched);
  // Lays the picture over the bound framebuffer; returns the draw calls made.
  int Lay();

  // Pixels on a side of the tiles it is laid over in.
  static constexpr int kTile = 32;

 private:
  void Release();

  ShaderProgram program;
  std::uint32_t framebuffer = 0, texture = 0;
  std::uint32_t vao = 0, vbo = 0;
  int width = 0, height = 0;
  int previousFramebuffer = 0;
  int previousViewport[4] = {0, 0, 0, 0};
  bool failed = false;
  std::vector<std::uint8_t> tiles;  // reached by a quad, by row
  std::vector<float> spans;         // two triangles for each run of reached tiles in a row
  int spanVertices = 0;
  size_t vboCapacity = 0;
};

}  // namespace engine
