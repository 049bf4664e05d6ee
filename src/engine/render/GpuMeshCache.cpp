#include "engine/render/GpuMeshCache.h"

#include <vector>

#include <epoxy/gl.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kFloatsPerVertex = 12;  // position 3, normal 3, uv 2, colour 4

std::vector<float> Interleave(const Mesh& mesh) {
  std::vector<float> data;
  data.reserve(mesh.positions.size() * kFloatsPerVertex);
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const glm::vec3 p = mesh.positions[i];
    const glm::vec3 n = mesh.normals.empty() ? glm::vec3(0, 1, 0) : mesh.normals[i];
    const glm::vec2 uv = mesh.uvs.empty() ? glm::vec2(0.0f) : mesh.uvs[i];
    const glm::vec4 c = mesh.colors.empty() ? glm::vec4(1.0f) : mesh.colors[i];
    data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
  }
  return data;
}

void SetUpVertexArray(GpuMesh& gpu, std::uint32_t instanceBuffer) {
  glGenVertexArrays(1, &gpu.vao);
  glGenBuffers(1, &gpu.vbo);
  glGenBuffers(1, &gpu.ibo);
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  const int sizes[4] = {3, 3, 2, 4};
  size_t offset = 0;
  for (GLuint a = 0; a < 4; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    offset += static_cast<size_t>(sizes[a]) * sizeof(float);
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  for (GLuint column = 0; column < 4; ++column) {
    glEnableVertexAttribArray(4 + column);
    glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
                          reinterpret_cast<const void*>(column * 4 * sizeof(float)));
    glVertexAttribDivisor(4 + column, 1);
  }
  glBindVertexArray(0);
}

}  // namespace

GpuMeshCache::~GpuMeshCache() {
  for (auto& [id, gpu] : entries) Free(gpu);
}

void GpuMeshCache::Free(GpuMesh& gpu) {
  if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
  if (gpu.vbo) glDeleteBuffers(1, &gpu.vbo);
  if (gpu.ibo) glDeleteBuffers(1, &gpu.ibo);
  gpu = GpuMesh{};
}

const GpuMesh* GpuMeshCache::Get(const std::shared_ptr<const Mesh>& mesh) {
  if (!mesh) return nullptr;
  auto [it, added] = entries.try_emplace(mesh->Id());
  GpuMesh& gpu = it->second;
  if (added || gpu.version != mesh->version) {
    gpu.owner = mesh;
    gpu.version = mesh->version;
    const std::string problem = mesh->Validate();
    gpu.valid = problem.empty();
    if (!gpu.valid) {
      Log::Error("Mesh is not drawn: " + problem + ".");
    } else {
      Upload(*mesh, gpu);
    }
  }
  return gpu.valid && gpu.indexCount > 0 ? &gpu : nullptr;
}

void GpuMeshCache::Upload(const Mesh& mesh, GpuMesh& gpu) {
  if (gpu.vao == 0) SetUpVertexArray(gpu, instanceBuffer);
  const std::vector<float> vertices = Interleave(mesh);
  // The index buffer binding belongs to the vertex array, so fill it with that array bound.
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_DYNAMIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_DYNAMIC_DRAW);
  glBindVertexArray(0);
  gpu.indexCount = static_cast<int>(mesh.indices.size());
  gpu.vertexCount = static_cast<int>(mesh.positions.size());
}

void GpuMeshCache::Sweep() {
  for (auto it = entries.begin(); it != entries.end();) {
    if (it->second.owner.expired()) {
      Free(it->second);
      it = entries.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
