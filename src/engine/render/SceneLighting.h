// The light of a frame as the lit shaders read it (ShaderSources::kLighting): the key light, the
// sky, the fill from the camera, and where the camera is.
#pragma once

#include <glm/glm.hpp>

namespace engine {

class ShaderProgram;

struct SceneLighting {
  glm::vec3 direction;
  glm::vec3 color;
  glm::vec3 ambient;
  glm::vec3 fill;  // from the camera
  glm::vec3 eye;

  // Sets the view-projection and these on `program`, which must be in use.
  void SetUniforms(ShaderProgram& program, const glm::mat4& viewProj) const;
};

}  // namespace engine
