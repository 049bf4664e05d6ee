// A picture of the UI's last quads, kept from frame to frame while they stay the same, so a
// frame lays it over the scene in one pass instead of drawing every panel, icon and glyph again.
// The quads are drawn into it over transparent black with the UI's own blending, which leaves
// each pixel's colour premultiplied by its coverage; laid over the scene with
// (one, one minus alpha) blending, the result is what drawing the quads there gives, to within
// a level of rounding. Only the tiles its quads reach are laid over, so the empty middle of the
// screen costs nothing. Needs the renderer's current GL context for its whole life.
#pragma once

#include <cstdint>
#include <span>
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
  // Only inside `within`, rectangles (x0, y0, x1, y1) that do not overlap (laid twice, a pixel
  // would blend twice): what TilesReached gives.
  int LayWithin(const std::vector<glm::ivec4>& within);
  // The picture's tiles that any of `rects` reaches, as one rectangle per run of them in a row.
  void TilesReached(std::span<const glm::ivec4> rects, std::vector<glm::ivec4>& out);
  // Every tile of the picture, in the same form.
  void AllTiles(std::vector<glm::ivec4>& out) const;

  // Pixels on a side of the tiles it is laid over in.
  static constexpr int kTile = 32;

 private:
  void Release();
  // The rectangles of each run of marked tiles in a row, from `marks` laid out as `tiles` is.
  void Runs(const std::vector<std::uint8_t>& marks, std::vector<glm::ivec4>& out) const;
  int Draw(std::uint32_t vertexArray, int vertexCount);
  int Columns() const { return (width + kTile - 1) / kTile; }
  int Rows() const { return (height + kTile - 1) / kTile; }

  ShaderProgram program;
  std::uint32_t framebuffer = 0, texture = 0;
  std::uint32_t vao = 0, vbo = 0;
  int width = 0, height = 0;
  int previousFramebuffer = 0;
  int previousViewport[4] = {0, 0, 0, 0};
  bool failed = false;
  std::vector<std::uint8_t> tiles;  // reached by a quad, by row
  std::vector<glm::ivec4> runs;     // of reached tiles in a row
  std::vector<float> spans;         // two triangles for each run
  int spanVertices = 0;
  size_t vboCapacity = 0;
  std::uint32_t withinVao = 0, withinVbo = 0;  // for LayWithin, its own so the spans stay
  std::vector<float> withinSpans;
  size_t withinCapacity = 0;
  std::vector<std::uint8_t> reached;  // TilesReached's marks, their storage kept between calls
};

}  // namespace engine
