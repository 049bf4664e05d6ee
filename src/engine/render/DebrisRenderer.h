// Draws the fragments of every enabled DebrisField: small lit rocks (DebrisRock) instanced once
// per fragment, with its position, size, rotation, colour and fade per instance. A field takes
// two draw calls at most: its fragments drawn larger than a few pixels with the rock, the rest
// with the speck, which has fewer faces. The instance buffer holds DebrisField::kMaxFragments
// from the start and is refilled in place, so a frame with debris allocates nothing, on the CPU
// or in the driver. Needs a current GL 3.3 core or GL ES 3.0 context for its whole life (the
// Renderer owns it).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/DebrisField.h"
#include "engine/render/DebrisRock.h"
#include "engine/render/RenderStats.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

class DebrisRenderer {
 public:
  DebrisRenderer();
  ~DebrisRenderer();
  DebrisRenderer(const DebrisRenderer&) = delete;
  DebrisRenderer& operator=(const DebrisRenderer&) = delete;

  bool IsValid() const { return program.IsValid(); }
  // Draws into the bound framebuffer with depth testing and blending as the caller set them;
  // `pixelsPerUnit`: how many pixels across a unit is at unit depth (the projection's vertical
  // scale times half the frame's height). Leaves its program, vertex array and buffer bound to
  // none.
  void Draw(const glm::mat4& viewProj, const SceneLighting& light, float pixelsPerUnit, RenderStats& stats);

 private:
  // A shape with the instances it draws; each its own instance buffer, so its vertex array is
  // set up once.
  struct Rock {
    std::uint32_t vao = 0;
    std::uint32_t vertexBuffer = 0;
    std::uint32_t indexBuffer = 0;
    std::uint32_t instanceBuffer = 0;
    int indexCount = 0;
    std::vector<DebrisInstance> instances;  // this frame's field's
  };
  static void Upload(Rock& rock, const DebrisRock& shape);
  static void DrawRocks(const Rock& rock, RenderStats& stats);

  ShaderProgram program;
  std::array<Rock, 2> rocks;  // the rock, the speck
};

}  // namespace engine
