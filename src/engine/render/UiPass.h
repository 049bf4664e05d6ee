// Draws the frame's UI quads over the scene in list order: straight-alpha blending, each quad
// clipped to its rectangle with the scissor test. Neighbouring quads that share texture and
// clip rectangle go out in one draw call.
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

  bool IsValid() const { return program.IsValid(); }
  // Returns the number of draw calls made.
  int Draw(const UiDrawList& list, int width, int height);

 private:
  struct Run {
    std::uint32_t texture;
    int scissor[4];
    int firstIndex;
    int indexCount;
  };
  void Build(const UiDrawList& list, int width, int height);

  GpuTextureCache& textures;
  ShaderProgram program;
  std::uint32_t vao = 0, vbo = 0, ibo = 0;
  std::vector<float> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<Run> runs;
  size_t vboCapacity = 0;  // bytes of storage the buffers hold
  size_t iboCapacity = 0;
};

}  // namespace engine
