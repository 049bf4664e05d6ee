// GPU copies of meshes, uploaded on first use and re-uploaded when a mesh's version changes.
// Copies of meshes that no longer exist are freed by Sweep. Each copy's vertex array also
// reads per-instance model matrices (attributes 4-7) from the renderer's instance buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/Mesh.h"

namespace engine {

struct GpuMesh {
  std::uint32_t vao = 0;
  std::uint32_t vbo = 0;
  std::uint32_t ibo = 0;
  int indexCount = 0;
  int vertexCount = 0;
  std::uint32_t version = 0;
  bool valid = false;  // false: the mesh failed validation at this version
  std::weak_ptr<const Mesh> owner;
};

class GpuMeshCache {
 public:
  explicit GpuMeshCache(std::uint32_t instanceBuffer) : instanceBuffer(instanceBuffer) {}
  ~GpuMeshCache();
  GpuMeshCache(const GpuMeshCache&) = delete;
  GpuMeshCache& operator=(const GpuMeshCache&) = delete;

  // The up-to-date GPU copy, or null for an empty or invalid mesh (logged once per version).
  const GpuMesh* Get(const std::shared_ptr<const Mesh>& mesh);
  void Sweep();
  size_t Size() const { return entries.size(); }

 private:
  void Upload(const Mesh& mesh, GpuMesh& gpu);
  static void Free(GpuMesh& gpu);

  std::uint32_t instanceBuffer;
  std::unordered_map<std::uint64_t, GpuMesh> entries;
};

}  // namespace engine
