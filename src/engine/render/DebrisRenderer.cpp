/*
 * Draws debris with two instanced shapes, a detailed rock and a simpler speck, through one shader
 * program. The constructor uploads both shapes and records their vertex layouts once. Draw then
 * takes the fields one at a time, sorts each field's instances into the two shapes' lists by size
 * on screen, and DrawRocks uploads and draws each list. The lists and instance buffers are reused
 * from field to field, so a field must be drawn before the next is sorted.
 */
#include "engine/render/DebrisRenderer.h"

#include <cstddef>
#include <vector>

#include <glm/geometric.hpp>

#include <epoxy/gl.h>

#include "engine/render/DebrisField.h"
#include "engine/render/DebrisRock.h"
#include "engine/render/ShaderSources.h"

namespace engine {
namespace {

// Padding or a new member would shift the attributes, so a change to the struct must be matched in
// Upload and in the shader inputs.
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

// Interleaved as attributes 0 and 1, with this struct's size as the stride.
struct RockVertex {
  glm::vec3 position;
  glm::vec3 normal;
};

// Drawn smaller than this many pixels across, a fragment takes the speck.
constexpr float kSpeckPixels = 6.0f;

}  // namespace

// The vertex array is unbound before the buffer so that later buffer calls elsewhere cannot alter
// the recorded state.
DebrisRenderer::DebrisRenderer()
    : program("debris", kDebrisVertex, ShaderSources::WithLighting(kDebrisFragment).c_str()) {
  Upload(rocks[0], DebrisRock::Make());
  Upload(rocks[1], DebrisRock::MakeSpeck());
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void DebrisRenderer::Upload(Rock& rock, const DebrisRock& shape) {
  const DebrisRockIndexed indexed = shape.Indexed();
  std::vector<RockVertex> vertices;
  vertices.reserve(indexed.positions.size());
  for (size_t i = 0; i < indexed.positions.size(); ++i) vertices.push_back({indexed.positions[i], indexed.normals[i]});
  rock.indexCount = static_cast<int>(indexed.indices.size());
  // Room for a whole field up front, so sorting instances never reallocates.
  rock.instances.reserve(DebrisField::kMaxFragments);
  glGenVertexArrays(1, &rock.vao);
  glGenBuffers(1, &rock.vertexBuffer);
  glGenBuffers(1, &rock.indexBuffer);
  glGenBuffers(1, &rock.instanceBuffer);
  glBindVertexArray(rock.vao);
  // The index buffer binding is stored in the vertex array, so the array has to be bound first.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, rock.indexBuffer);
  // The element count serves as the byte count because indices are one byte each, matching
  // GL_UNSIGNED_BYTE in the draw call. A shape can therefore have at most 256 vertices.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexed.indices.size()), indexed.indices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, rock.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(RockVertex)), vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(RockVertex), reinterpret_cast<const void*>(offsetof(RockVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(RockVertex), reinterpret_cast<const void*>(offsetof(RockVertex, normal)));
  // An attribute pointer captures the array buffer bound at that moment. Attributes 0 and 1 have
  // taken the vertex buffer; binding this one now makes 2 to 4 read instances.
  glBindBuffer(GL_ARRAY_BUFFER, rock.instanceBuffer);
  // Sized for a full field even if all its fragments land in one shape, so the later in-place
  // upload always fits.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(DebrisField::kMaxFragments * sizeof(DebrisInstance)), nullptr, GL_DYNAMIC_DRAW);
  const auto perInstance = [](GLuint index, GLint size, GLenum type, GLboolean normalized, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, type, normalized, sizeof(DebrisInstance), reinterpret_cast<const void*>(offset));
    // A divisor of 1 advances the attribute once per instance instead of once per vertex.
    glVertexAttribDivisor(index, 1);
  };
  perInstance(2, 4, GL_FLOAT, GL_FALSE, offsetof(DebrisInstance, positionScale));
  perInstance(3, 4, GL_FLOAT, GL_FALSE, offsetof(DebrisInstance, rotation));
  // Normalized, so the shader sees bytes 0 to 255 as 0 to 1.
  perInstance(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(DebrisInstance, color));
}

// Deletes GL objects, so the context must still be current here.
DebrisRenderer::~DebrisRenderer() {
  for (Rock& rock : rocks) {
    glDeleteVertexArrays(1, &rock.vao);
    glDeleteBuffers(1, &rock.vertexBuffer);
    glDeleteBuffers(1, &rock.indexBuffer);
    glDeleteBuffers(1, &rock.instanceBuffer);
  }
}

void DebrisRenderer::DrawRocks(const Rock& rock, RenderStats& stats) {
  if (rock.instances.empty()) return;
  const std::size_t count = rock.instances.size();
  glBindVertexArray(rock.vao);
  // The array buffer binding is not part of the vertex array, so the upload below needs it bound
  // explicitly.
  glBindBuffer(GL_ARRAY_BUFFER, rock.instanceBuffer);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(DebrisInstance)), rock.instances.data());
  glDrawElementsInstanced(GL_TRIANGLES, rock.indexCount, GL_UNSIGNED_BYTE, nullptr, static_cast<GLsizei>(count));
  ++stats.sceneDrawCalls;
  stats.instances += static_cast<int>(count);
  // Three indices make a triangle: 60 indices drawn 100 times count as 2000.
  stats.triangles += rock.indexCount / 3 * static_cast<int>(count);
}

void DebrisRenderer::Draw(const glm::mat4& viewProj, const SceneLighting& light, float pixelsPerUnit, RenderStats& stats) {
  if (!program.IsValid()) return;
  // Across in pixels: the rock's unit size times its scale, over its depth (clip w).
  const glm::vec4 depth(viewProj[0][3], viewProj[1][3], viewProj[2][3], viewProj[3][3]);
  // `depth` is the matrix's bottom row, so its dot product with a position is clip w alone,
  // without a full transform. Multiplying by w avoids a division: size 0.2 at 800 pixels per unit
  // is 160, which at w 20 is 8 pixels and takes the rock, and at w 40 is 4 and takes the speck.
  // Anything at or behind the eye plane takes the rock.
  const auto speck = [&](const DebrisInstance& d) {
    const float w = glm::dot(depth, glm::vec4(glm::vec3(d.positionScale), 1.0f));
    return w > 0.0f && d.positionScale.w * pixelsPerUnit < kSpeckPixels * w;
  };
  bool bound = false;
  for (DebrisField* field : DebrisField::Active()) {
    const std::vector<DebrisInstance>& instances = field->CollectInstances();
    if (instances.empty()) continue;
    // The program and lighting are set once, at the first field with fragments; a frame without
    // debris leaves the GL state untouched.
    if (!bound) {
      bound = true;
      glUseProgram(program.Id());
      light.SetUniforms(program, viewProj);
    }
    for (Rock& rock : rocks) rock.instances.clear();
    // Index 1 is the speck, in the order the constructor uploaded the shapes.
    for (const DebrisInstance& d : instances) rocks[speck(d) ? 1 : 0].instances.push_back(d);
    for (const Rock& rock : rocks) DrawRocks(rock, stats);
  }
  if (!bound) return;
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(0);
}

}  // namespace engine
