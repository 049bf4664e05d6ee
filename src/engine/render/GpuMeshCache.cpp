#include "engine/render/GpuMeshCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/render/BufferFill.h"

namespace engine {
namespace {

constexpr size_t kPositionBytes = 3 * sizeof(float);
constexpr size_t kNormalBytes = sizeof(std::uint32_t);
constexpr size_t kUvBytes = 2 * sizeof(float);
constexpr size_t kColorBytes = 4 * sizeof(float);
constexpr size_t kLargestStride = kPositionBytes + kNormalBytes + kUvBytes + kColorBytes;

int Stride(const Mesh& mesh) {
  size_t bytes = kPositionBytes;
  if (!mesh.normals.empty()) bytes += kNormalBytes;
  if (!mesh.uvs.empty()) bytes += kUvBytes;
  if (!mesh.colors.empty()) bytes += kColorBytes;
  return static_cast<int>(bytes);
}

// A unit normal in GL_INT_2_10_10_10_REV: three signed 10-bit components; w (2 bits) is 1 for
// an interior vertex and 0 otherwise, so a shader reads the mark as the normal's w.
std::uint32_t PackNormal(const glm::vec3& n, bool interior) {
  auto part = [](float v) {
    const int q = static_cast<int>(std::lround(std::clamp(v, -1.0f, 1.0f) * 511.0f));
    return static_cast<std::uint32_t>(q) & 0x3ffu;
  };
  return part(n.x) | (part(n.y) << 10) | (part(n.z) << 20) | (interior ? 1u << 30 : 0u);
}

// Staging storage grows by half again what it must hold, so meshes that grow a little at a
// time (a chunk carved deeper, strike after strike) do not reallocate it each time.
template <typename T>
void MakeRoom(std::vector<T>& storage, size_t count) {
  if (count > storage.capacity()) storage.reserve(count + count / 2);
}

void Interleave(const Mesh& mesh, size_t stride, std::vector<std::byte>& out) {
  MakeRoom(out, mesh.positions.size() * stride);
  out.resize(mesh.positions.size() * stride);
  std::byte* at = out.data();
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    std::memcpy(at, &mesh.positions[i], kPositionBytes);
    size_t offset = kPositionBytes;
    if (!mesh.normals.empty()) {
      const std::uint32_t packed = PackNormal(mesh.normals[i], !mesh.interior.empty() && mesh.interior[i] != 0);
      std::memcpy(at + offset, &packed, kNormalBytes);
      offset += kNormalBytes;
    }
    if (!mesh.uvs.empty()) {
      std::memcpy(at + offset, &mesh.uvs[i], kUvBytes);
      offset += kUvBytes;
    }
    if (!mesh.colors.empty()) std::memcpy(at + offset, &mesh.colors[i], kColorBytes);
    at += stride;
  }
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
  bool added = false;
  GpuMesh& gpu = Entry(mesh->Id(), added);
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

GpuMeshCache::GpuMeshCache(std::uint32_t instanceBuffer) : instanceBuffer(instanceBuffer) {
  entries.reserve(kEntriesReserved);
  spareEntries.reserve(kSpareEntriesKept);
  vertexStaging.reserve(kStagedVertices * kLargestStride);
  shortIndices.reserve(kStagedIndices);
  MakeSpares(kSpareEntriesKept);
}

void GpuMeshCache::MakeSpares(size_t count) {
  // Each node passes through the map under key 0, which no mesh has (ids count up from 1).
  for (; spareEntries.size() < kSpareEntriesKept && count > 0; --count) {
    entries.try_emplace(0);
    spareEntries.push_back(entries.extract(0));
  }
}

GpuMesh& GpuMeshCache::Entry(std::uint64_t id, bool& added) {
  if (auto it = entries.find(id); it != entries.end()) {
    added = false;
    return it->second;
  }
  added = true;
  // More meshes at once than ever before (a battle opening new chunks): the spares grow by a
  // quarter of the cache at a time, so the next new meshes find theirs made.
  if (spareEntries.empty()) MakeSpares(std::max<size_t>(1, entries.size() / 4));
  auto node = std::move(spareEntries.back());
  spareEntries.pop_back();
  node.key() = id;
  return entries.insert(std::move(node)).position->second;
}

void GpuMeshCache::SetUpAttributes(const Mesh& mesh, GpuMesh& gpu) const {
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  const auto stride = static_cast<GLsizei>(gpu.vertexStride);
  size_t offset = 0;
  auto attribute = [&](GLuint index, bool present, GLint size, GLenum type, GLboolean normalized, size_t bytes) {
    if (!present) {
      // Absent arrays read the renderer's constant defaults (normal up, white, uv 0).
      glDisableVertexAttribArray(index);
      return;
    }
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, type, normalized, stride, reinterpret_cast<const void*>(offset));
    offset += bytes;
  };
  attribute(0, true, 3, GL_FLOAT, GL_FALSE, kPositionBytes);
  attribute(1, !mesh.normals.empty(), 4, GL_INT_2_10_10_10_REV, GL_TRUE, kNormalBytes);
  attribute(2, !mesh.uvs.empty(), 2, GL_FLOAT, GL_FALSE, kUvBytes);
  attribute(3, !mesh.colors.empty(), 4, GL_FLOAT, GL_FALSE, kColorBytes);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  for (GLuint column = 0; column < 4; ++column) {
    glEnableVertexAttribArray(4 + column);
    glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
                          reinterpret_cast<const void*>(column * 4 * sizeof(float)));
    glVertexAttribDivisor(4 + column, 1);
  }
}

void GpuMeshCache::Upload(const Mesh& mesh, GpuMesh& gpu) {
  const bool firstFill = gpu.vao == 0;
  if (firstFill) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
  }
  gpu.vertexStride = Stride(mesh);
  Interleave(mesh, static_cast<size_t>(gpu.vertexStride), vertexStaging);
  // The index buffer binding belongs to the vertex array, so fill it with that array bound.
  glBindVertexArray(gpu.vao);
  SetUpAttributes(mesh, gpu);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  // A mesh filled again is likely to be filled every frame: its buffers get room to grow.
  BufferFill::Fill(GL_ARRAY_BUFFER, vertexStaging.data(), vertexStaging.size(), gpu.vboCapacity, !firstFill);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  if (mesh.positions.size() <= 0xffffu) {
    MakeRoom(shortIndices, mesh.indices.size());
    shortIndices.assign(mesh.indices.begin(), mesh.indices.end());
    gpu.indexType = GL_UNSIGNED_SHORT;
    BufferFill::Fill(GL_ELEMENT_ARRAY_BUFFER, shortIndices.data(), shortIndices.size() * sizeof(std::uint16_t), gpu.iboCapacity,
                     !firstFill);
  } else {
    gpu.indexType = GL_UNSIGNED_INT;
    BufferFill::Fill(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.data(), mesh.indices.size() * sizeof(std::uint32_t), gpu.iboCapacity,
                     !firstFill);
  }
  glBindVertexArray(0);
  gpu.indexCount = static_cast<int>(mesh.indices.size());
  gpu.vertexCount = static_cast<int>(mesh.positions.size());
}

size_t GpuMeshCache::BufferBytes() const {
  size_t bytes = 0;
  for (const auto& [id, gpu] : entries) bytes += gpu.vboCapacity + gpu.iboCapacity;
  return bytes;
}

void GpuMeshCache::Sweep() {
  for (auto it = entries.begin(); it != entries.end();) {
    if (it->second.owner.expired()) {
      Free(it->second);
      if (spareEntries.size() < kSpareEntriesKept) {
        spareEntries.push_back(entries.extract(it++));
      } else {
        it = entries.erase(it);
      }
    } else {
      ++it;
    }
  }
}

}  // namespace engine
