// Merges static MeshRenderers that share material, parent and layer into a few large meshes in
// the parent's space, so the planet's hundreds of chunks cost a handful of draws. A batch holds
// at most kMaxMembers renderers and is rebuilt only when one of them changes (mesh, mesh
// version, local placement) or leaves; moving the parent moves the batch without a rebuild.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer;
class Transform;

class StaticBatcher {
 public:
  static constexpr size_t kMaxMembers = 16;
  static constexpr size_t kMaxVertices = 262144;

  struct Member {
    ObjectHandle renderer;
    std::shared_ptr<Mesh> mesh;
    std::uint32_t meshVersion = 0;
    glm::mat4 local{1.0f};
    bool seen = false;
  };
  struct Batch {
    std::uint64_t materialId = 0;
    ObjectHandle parent;  // empty: world roots
    int layer = 0;
    std::shared_ptr<Material> material;
    std::vector<Member> members;
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();  // in the parent's space
    bool dirty = true;
  };

  // Brings the batches up to date with this frame's static renderers (with meshes); those
  // without a material use `fallback`.
  void Update(const std::vector<MeshRenderer*>& renderers, const std::shared_ptr<Material>& fallback);
  const std::vector<std::unique_ptr<Batch>>& Batches() const { return batches; }
  // Batches rebuilt by the last Update.
  int LastRebuildCount() const { return lastRebuilds; }
  // The parent's world matrix (identity for roots), or null when the parent has gone.
  static bool ParentMatrix(const Batch& batch, glm::mat4& out);

 private:
  bool Usable(const MeshRenderer& renderer);
  Batch* Place(MeshRenderer& renderer, const std::shared_ptr<Material>& material);
  static bool Matches(const Batch& batch, std::uint64_t materialId, ObjectHandle parent, int layer);
  static void Rebuild(Batch& batch);

  std::vector<std::unique_ptr<Batch>> batches;
  std::unordered_map<std::uint64_t, Batch*> batchOf;  // renderer instance id -> its batch
  std::unordered_map<std::uint64_t, std::uint32_t> rejected;  // mesh id -> version found bad
  int lastRebuilds = 0;
};

}  // namespace engine
