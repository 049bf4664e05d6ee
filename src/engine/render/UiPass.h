// Draws the frame's UI quads over the scene as if in list order: straight-alpha blending, each
// quad clipped to its rectangle with the scissor test. Quads that share texture, clip rectangle
// and kind (tinted texture or glyph coverage) go out in one draw call; a quad joins an earlier
// call of its kind when it overlaps nothing drawn after that call, so the picture stays the one
// list order gives. Each kind has a program of its own: the UI is bound by its fragments on a
// software rasteriser, and a per-fragment choice between the kinds costs every fragment. A
// tinted quad whose fragments can only sample one colour (the plain middle of a sliced panel, a
// plain-colour quad) is drawn as a solid colour without sampling: the same pixels for half the
// work, and solid quads share draw calls whatever their textures.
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

  bool IsValid() const { return program.IsValid() && coverageProgram.IsValid() && solidProgram.IsValid(); }
  // Returns the number of draw calls made.
  int Draw(const UiDrawList& list, int width, int height);

 private:
  enum class Kind : std::uint8_t { Image, Coverage, Solid };  // Coverage: the texture's red is coverage
  struct Run {
    std::uint32_t texture;  // 0 for solid runs
    Kind kind;
    int scissor[4];
    int firstIndex;
    int indexCount;
    glm::vec4 bounds;  // x0, y0, x1, y1 of everything the run covers
    int firstQuad;     // into placed, chained by Placed::next
    int lastQuad;
  };
  struct Placed {
    const UiQuad* quad;
    glm::vec4 color;  // what the vertices carry: the tint, or for a solid quad the tinted texel
    glm::vec4 bounds;
    int next;
  };
  void Build(const UiDrawList& list, int width, int height);
  // The run a new quad may join without changing the picture, or -1.
  int RunToJoin(std::uint32_t texture, Kind kind, const int scissor[4], const glm::vec4& bounds) const;
  void Emit(const UiQuad& quad, const glm::vec4& color);
  ShaderProgram& ProgramFor(Kind kind);

  GpuTextureCache& textures;
  ShaderProgram program;
  ShaderProgram coverageProgram;
  ShaderProgram solidProgram;
  std::uint32_t vao = 0, vbo = 0, ibo = 0;
  std::vector<float> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<Run> runs;
  std::vector<Placed> placed;
  size_t vboCapacity = 0;  // bytes of storage the buffers hold
  size_t iboCapacity = 0;
};

}  // namespace engine
