#include "engine/render/DebrisRenderer.h"

#include <cstddef>
#include <vector>

#include <epoxy/gl.h>

#include "engine/render/DebrisField.h"
#include "engine/render/DebrisRock.h"
#include "engine/render/ShaderSources.h"

namespace engine {
namespace {

static_assert(sizeof(DebrisInstance) == 36, "the instance layout below reads 36 tightly packed bytes");

// The rock turned and sized per instance; its faces are flat, so the normal is the face's last
// vertex's (flat) and the colour the instance's: only the world position is interpolated.
const char* const kDebrisVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aPositionScale;
layout(location = 3) in vec4 aRotation;
layout(location = 4) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
flat out vec3 vNormal;
flat out vec4 vColor;
vec3 Rotate(vec4 q, vec3 v) {
  vec3 t = 2.0 * cross(q.xyz, v);
  return v + q.w * t + cross(q.xyz, t);
}
void main() {
  vec3 world = aPositionScale.xyz + Rotate(aRotation, aPosition * aPositionScale.w);
  vWorld = world;
  vNormal = Rotate(aRotation, aNormal);
  vColor = aColor;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// A shard a few pixels across shows one or two faces, often turned from the light: its normal
// is bent towards the viewer so it reads as the surface's rock, not as a dark speck.
const char* const kDebrisFragment = R"(
in vec3 vWorld;
flat in vec3 vNormal;
flat in vec4 vColor;
out vec4 fragColor;
void main() {
  vec3 n = normalize(normalize(vNormal) + 0.6 * normalize(uEye - vWorld));
  fragColor = vec4(vColor.rgb * Lighting(n, vWorld), vColor.a);
}
)";

struct RockVertex {
  glm::vec3 position;
  glm::vec3 normal;
};

}  // namespace

DebrisRenderer::DebrisRenderer()
    : program("debris", kDebrisVertex, ShaderSources::WithLighting(kDebrisFragment).c_str()) {
  const DebrisRockIndexed rock = DebrisRock::Make().Indexed();
  std::vector<RockVertex> vertices;
  vertices.reserve(rock.positions.size());
  for (size_t i = 0; i < rock.positions.size(); ++i) vertices.push_back({rock.positions[i], rock.normals[i]});
  indexCount = static_cast<int>(rock.indices.size());

  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &rockBuffer);
  glGenBuffers(1, &indexBuffer);
  glGenBuffers(1, &instanceBuffer);
  glBindVertexArray(vao);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(rock.indices.size()), rock.indices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, rockBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(RockVertex)), vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(RockVertex), reinterpret_cast<const void*>(offsetof(RockVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(RockVertex), reinterpret_cast<const void*>(offsetof(RockVertex, normal)));

  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(DebrisField::kMaxFragments * sizeof(DebrisInstance)), nullptr, GL_DYNAMIC_DRAW);
  const auto perInstance = [](GLuint index, GLint size, GLenum type, GLboolean normalized, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, type, normalized, sizeof(DebrisInstance), reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(index, 1);
  };
  perInstance(2, 4, GL_FLOAT, GL_FALSE, offsetof(DebrisInstance, positionScale));
  perInstance(3, 4, GL_FLOAT, GL_FALSE, offsetof(DebrisInstance, rotation));
  perInstance(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(DebrisInstance, color));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

DebrisRenderer::~DebrisRenderer() {
  glDeleteVertexArrays(1, &vao);
  glDeleteBuffers(1, &rockBuffer);
  glDeleteBuffers(1, &indexBuffer);
  glDeleteBuffers(1, &instanceBuffer);
}

void DebrisRenderer::Draw(const glm::mat4& viewProj, const SceneLighting& light, RenderStats& stats) {
  if (!program.IsValid()) return;
  bool bound = false;
  for (DebrisField* field : DebrisField::Active()) {
    const std::vector<DebrisInstance>& instances = field->CollectInstances();
    if (instances.empty()) continue;
    if (!bound) {
      bound = true;
      glUseProgram(program.Id());
      light.SetUniforms(program, viewProj);
      glBindVertexArray(vao);
      glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    }
    const auto count = static_cast<GLsizei>(instances.size());
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * sizeof(DebrisInstance)), instances.data());
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_BYTE, nullptr, count);
    ++stats.sceneDrawCalls;
    stats.instances += count;
    stats.triangles += indexCount / 3 * count;
  }
  if (!bound) return;
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(0);
}

}  // namespace engine
