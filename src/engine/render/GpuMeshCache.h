// GPU copies of meshes, uploaded on first use and re-uploaded when a mesh's version changes.
// A copy holds only the attributes its mesh fills: positions as floats, normals packed in
// 10 bits each, uvs and colours only when present (the planet's vertex is 16 bytes), and
// 16-bit indices where they suffice. Copies of meshes that no longer exist are freed by Sweep,
// buffers included. Each copy's vertex array also reads per-instance model matrices
// (attributes 4-7) from the renderer's instance buffer. Re-uploads reuse the buffers' storage
// where it fits, the staging storage is kept and grows with room to spare, and the entries of
// meshes that are gone are kept for the next new meshes (a swapped chunk mesh is a new mesh), so
// a steady frame allocates nothing on the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

struct GpuMesh {
  std::uint32_t vao = 0;
  std::uint32_t vbo = 0;
  std::uint32_t ibo = 0;
  int indexCount = 0;
  int vertexCount = 0;
  std::uint32_t indexType = 0;    // GL_UNSIGNED_SHORT or GL_UNSIGNED_INT
  int vertexStride = 0;           // bytes per vertex
  size_t vboCapacity = 0;         // bytes of storage the buffers hold
  size_t iboCapacity = 0;
  std::uint32_t version = 0;
  bool valid = false;  // false: the mesh failed validation at this version
  std::weak_ptr<const Mesh> owner;
};

class GpuMeshCache {
 public:
  explicit GpuMeshCache(std::uint32_t instanceBuffer);
  ~GpuMeshCache();
  GpuMeshCache(const GpuMeshCache&) = delete;
  GpuMeshCache& operator=(const GpuMeshCache&) = delete;

  // The up-to-date GPU copy, or null for an empty or invalid mesh (logged once per version).
  const GpuMesh* Get(const std::shared_ptr<const Mesh>& mesh);
  // Frees the copies of meshes that are gone.
  void Sweep();
  size_t Size() const { return entries.size(); }
  // Bytes of vertex and index storage held on the GPU.
  size_t BufferBytes() const;

 private:
  void Upload(const Mesh& mesh, GpuMesh& gpu);
  void SetUpAttributes(const Mesh& mesh, GpuMesh& gpu) const;
  static void Free(GpuMesh& gpu);
  GpuMesh& Entry(std::uint64_t id, bool& added);
  // Up to `count` more spare entries, never more than kSpareEntriesKept in all.
  void MakeSpares(size_t count);

  // Swept entries kept for reuse: enough for the chunk meshes a round of strikes swaps at once.
  static constexpr size_t kSpareEntriesKept = 256;
  // Entries made up front, so a battle that opens new chunks does not allocate for them.
  static constexpr size_t kEntriesReserved = 1024;
  // Staging room up front for a mesh of as many vertices as 16-bit indices reach, so that a
  // chunk the battle carves into the largest mesh yet uploads without allocating.
  static constexpr size_t kStagedVertices = 65536;
  static constexpr size_t kStagedIndices = 6 * kStagedVertices;

  std::uint32_t instanceBuffer;
  std::unordered_map<std::uint64_t, GpuMesh> entries;
  std::vector<std::unordered_map<std::uint64_t, GpuMesh>::node_type> spareEntries;
  std::vector<std::byte> vertexStaging;
  std::vector<std::uint16_t> shortIndices;
};

}  // namespace engine
