// A linked GL program built from GLSL bodies, prefixed for desktop GL 3.3 core or GL ES 3.0
// depending on the current context. Failure is logged with the compiler's message and leaves
// the program invalid (nothing drawn with it) instead of aborting.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace engine {

class ShaderProgram {
 public:
  ShaderProgram(const std::string& name, const char* vertexBody, const char* fragmentBody);
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  bool IsValid() const { return program != 0; }
  std::uint32_t Id() const { return program; }
  // Location of a uniform, cached; -1 when the program has none of that name.
  int Uniform(const char* name);

  // "#version 330 core" or "#version 300 es" with precision, for the current context.
  static std::string VersionPrefix();

 private:
  std::uint32_t program = 0;
  std::unordered_map<std::string, int> uniforms;
};

}  // namespace engine
