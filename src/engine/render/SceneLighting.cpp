#include "engine/render/SceneLighting.h"

#include <epoxy/gl.h>

#include "engine/render/ShaderProgram.h"

namespace engine {

void SceneLighting::SetUniforms(ShaderProgram& program, const glm::mat4& viewProj) const {
  glUniformMatrix4fv(program.Uniform("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
  glUniform3fv(program.Uniform("uLightDir"), 1, &direction[0]);
  glUniform3fv(program.Uniform("uLightColor"), 1, &color[0]);
  glUniform3fv(program.Uniform("uAmbient"), 1, &ambient[0]);
  glUniform3fv(program.Uniform("uFill"), 1, &fill[0]);
  glUniform3fv(program.Uniform("uEye"), 1, &eye[0]);
}

}  // namespace engine
