#include "engine/render/ShaderProgram.h"

#include <epoxy/gl.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

GLuint Compile(const std::string& name, GLenum stage, const char* body) {
  const std::string source = ShaderProgram::VersionPrefix() + body;
  const char* text = source.c_str();
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  char info[2048] = {};
  glGetShaderInfoLog(shader, sizeof(info), nullptr, info);
  Log::Error("Shader " + name + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + " failed to compile: " + info);
  glDeleteShader(shader);
  return 0;
}

}  // namespace

std::string ShaderProgram::VersionPrefix() {
  if (epoxy_is_desktop_gl()) return "#version 330 core\n";
  return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

ShaderProgram::ShaderProgram(const std::string& name, const char* vertexBody, const char* fragmentBody) {
  const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexBody);
  const GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentBody);
  if (vs && fs) {
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
      char info[2048] = {};
      glGetProgramInfoLog(program, sizeof(info), nullptr, info);
      Log::Error("Shader " + name + " failed to link: " + info);
      glDeleteProgram(program);
      program = 0;
    }
  }
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
}

ShaderProgram::~ShaderProgram() {
  if (program) glDeleteProgram(program);
}

int ShaderProgram::Uniform(const char* name) {
  auto it = uniforms.find(name);
  if (it != uniforms.end()) return it->second;
  const int location = program ? glGetUniformLocation(program, name) : -1;
  uniforms.emplace(name, location);
  return location;
}

}  // namespace engine
