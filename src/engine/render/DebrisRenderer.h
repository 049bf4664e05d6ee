// Draws the fragments of every enabled DebrisField: one small lit rock (DebrisRock) instanced
// once per fragment, with its position, size, rotation, colour and fade per instance, in one draw
// call per field. The instance buffer holds DebrisField::kMaxFragments from the start and is
// refilled in place, so a frame with debris allocates nothing, on the CPU or in the driver.
// Needs a current GL 3.3 core or GL ES 3.0 context for its whole life (the Renderer owns it).
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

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
  int RockTriangles() const { return indexCount / 3; }
  // Draws into the bound framebuffer with depth testing and blending as the caller set them;
  // leaves its program, vertex array and buffer bound to none.
  void Draw(const glm::mat4& viewProj, const SceneLighting& light, RenderStats& stats);

 private:
  ShaderProgram program;
  std::uint32_t vao = 0;
  std::uint32_t rockBuffer = 0;
  std::uint32_t indexBuffer = 0;
  std::uint32_t instanceBuffer = 0;
  int indexCount = 0;
};

}  // namespace engine
