// Draws the frame's UI quads over the scene as if in list order: straight-alpha blending, each
// quad clipped to its rectangle with the scissor test. Quads that share texture, clip rectangle
// and kind (tinted texture or glyph coverage) go out in one draw call; a quad joins an earlier
// call of its kind when it overlaps nothing drawn after that call, so the picture stays the one
// list order gives. Each kind has a program of its own: the UI is bound by its fragments on a
// software rasteriser, and a per-fragment choice between the kinds costs every fragment.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/GpuTextureCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/UiDrawList.h"

namespace engine {

class UiPass {
 public:
  explicit UiPass(GpuTextureCache& textures);
  ~UiPass();
  UiPass(const UiPass&) = delete;
  UiPass& operator=(const UiPass&) = delete;

  bool IsValid() const { return program.IsValid() && coverageProgram.IsValid(); }
  // Returns the number of draw calls made.
  int Draw(const UiDrawList& list, int width, int height);

 private:
  struct Run {
    std::uint32_t texture;
    bool coverage;  // the texture's red channel is coverage
    int scissor[4];
    int firstIndex;
    int indexCount;
    glm::vec4 bounds;  // x0, y0, x1, y1 of everything the run covers
    int firstQuad;     // into placed, chained by Placed::next
    int lastQuad;
  };
  struct Placed {
    const UiQuad* quad;
    glm::vec4 bounds;
    int next;
  };
  void Build(const UiDrawList& list, int width, int height);
  // The run a new quad may join without changing the picture, or -1.
  int RunToJoin(std::uint32_t texture, bool coverage, const int scissor[4], const glm::vec4& bounds) const;
  void Emit(const UiQuad& quad);

  GpuTextureCache& textures;
  ShaderProgram program;
  ShaderProgram coverageProgram;
  std::uint32_t vao = 0, vbo = 0, ibo = 0;
  std::vector<float> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<Run> runs;
  std::vector<Placed> placed;
  size_t vboCapacity = 0;  // bytes of storage the buffers hold
  size_t iboCapacity = 0;
};

}  // namespace engine
