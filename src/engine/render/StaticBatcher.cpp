#include "engine/render/StaticBatcher.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
namespace {

ObjectHandle ParentHandle(const MeshRenderer& r) {
  const Transform* parent = r.transform->Parent();
  return parent ? parent->Handle() : ObjectHandle{};
}

size_t VertexCount(const StaticBatcher::Batch& batch) {
  size_t n = 0;
  for (const auto& m : batch.members) n += m.mesh->positions.size();
  return n;
}

}  // namespace

bool StaticBatcher::Usable(const MeshRenderer& r) {
  if (auto it = rejected.find(r.mesh->Id()); it != rejected.end() && it->second == r.mesh->version) return false;
  const std::string problem = r.mesh->Validate();
  if (problem.empty()) return true;
  // Left out, with one line per mesh version, so a bad mesh cannot spoil its whole batch.
  rejected[r.mesh->Id()] = r.mesh->version;
  Log::Error("Mesh of " + r.gameObject->name + " is not drawn: " + problem + ".");
  return false;
}

bool StaticBatcher::Matches(const Batch& batch, std::uint64_t materialId, ObjectHandle parent, int layer) {
  return batch.materialId == materialId && batch.parent == parent && batch.layer == layer;
}

bool StaticBatcher::ParentMatrix(const Batch& batch, glm::mat4& out) {
  if (batch.parent == ObjectHandle{}) {
    out = glm::mat4(1.0f);
    return true;
  }
  auto* parent = dynamic_cast<Transform*>(Object::Resolve(batch.parent));
  if (!parent) return false;
  out = parent->LocalToWorldMatrix();
  return true;
}

StaticBatcher::Batch* StaticBatcher::Place(MeshRenderer& renderer, const std::shared_ptr<Material>& material) {
  const ObjectHandle parent = ParentHandle(renderer);
  const int layer = renderer.gameObject->layer;
  const size_t vertices = renderer.mesh->positions.size();
  for (auto& batch : batches) {
    if (Matches(*batch, material->Id(), parent, layer) && batch->members.size() < kMaxMembers &&
        VertexCount(*batch) + vertices <= kMaxVertices) {
      return batch.get();
    }
  }
  auto batch = std::make_unique<Batch>();
  batch->materialId = material->Id();
  batch->parent = parent;
  batch->layer = layer;
  batch->material = material;
  batches.push_back(std::move(batch));
  return batches.back().get();
}

void StaticBatcher::Update(const std::vector<MeshRenderer*>& renderers, const std::shared_ptr<Material>& fallback) {
  for (auto& batch : batches) {
    for (Member& m : batch->members) m.seen = false;
  }
  for (MeshRenderer* r : renderers) {
    const std::shared_ptr<Material>& material = r->sharedMaterial ? r->sharedMaterial : fallback;
    const glm::mat4 local = r->transform->LocalMatrix();
    auto found = batchOf.find(r->GetInstanceId());
    Batch* batch = found != batchOf.end() ? found->second : nullptr;
    if (batch && !Matches(*batch, material->Id(), ParentHandle(*r), r->gameObject->layer)) {
      // Moved to another parent, layer or material: leave the old batch (its members are pruned below).
      batch = nullptr;
    }
    auto m = batch ? std::find_if(batch->members.begin(), batch->members.end(),
                                  [r](const Member& x) { return x.renderer == r->Handle(); })
                   : std::vector<Member>::iterator{};
    if (batch && m != batch->members.end()) {
      if (m->mesh != r->mesh || m->meshVersion != r->mesh->version || m->local != local) {
        if (!Usable(*r)) continue;  // not seen: pruned below
        m->mesh = r->mesh;
        m->meshVersion = r->mesh->version;
        m->local = local;
        batch->dirty = true;
      }
      m->seen = true;
      continue;
    }
    if (!Usable(*r)) continue;
    batch = Place(*r, material);
    batch->members.push_back({r->Handle(), r->mesh, r->mesh->version, local, true});
    batch->dirty = true;
    batchOf[r->GetInstanceId()] = batch;
  }
  // Members not seen this frame left (disabled, destroyed, no longer static, moved batch).
  for (auto& batch : batches) {
    const size_t before = batch->members.size();
    std::erase_if(batch->members, [this, &batch](const Member& m) {
      if (m.seen) return false;
      const std::uint64_t id = (static_cast<std::uint64_t>(m.renderer.generation) << 32) | m.renderer.index;
      if (auto it = batchOf.find(id); it != batchOf.end() && it->second == batch.get()) batchOf.erase(it);
      return true;
    });
    if (batch->members.size() != before) batch->dirty = true;
  }
  std::erase_if(batches, [](const std::unique_ptr<Batch>& b) { return b->members.empty(); });
  lastRebuilds = 0;
  for (auto& batch : batches) {
    if (!batch->dirty) continue;
    Rebuild(*batch);
    ++lastRebuilds;
  }
}

void StaticBatcher::Rebuild(Batch& batch) {
  Mesh& out = *batch.mesh;
  out.positions.clear();
  out.normals.clear();
  out.uvs.clear();
  out.colors.clear();
  out.indices.clear();
  const bool anyUvs = std::any_of(batch.members.begin(), batch.members.end(), [](const Member& m) { return !m.mesh->uvs.empty(); });
  const bool anyColors =
      std::any_of(batch.members.begin(), batch.members.end(), [](const Member& m) { return !m.mesh->colors.empty(); });
  for (const Member& m : batch.members) {
    const Mesh& src = *m.mesh;
    const auto base = static_cast<std::uint32_t>(out.positions.size());
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m.local)));
    for (size_t i = 0; i < src.positions.size(); ++i) {
      out.positions.emplace_back(m.local * glm::vec4(src.positions[i], 1.0f));
      const glm::vec3 n = src.normals.empty() ? glm::vec3(0, 1, 0) : normalMatrix * src.normals[i];
      out.normals.push_back(glm::length(n) > 1e-12f ? glm::normalize(n) : n);
      if (anyUvs) out.uvs.push_back(src.uvs.empty() ? glm::vec2(0.0f) : src.uvs[i]);
      if (anyColors) out.colors.push_back(src.colors.empty() ? glm::vec4(1.0f) : src.colors[i]);
    }
    for (std::uint32_t index : src.indices) out.indices.push_back(base + index);
  }
  out.MarkChanged();
  batch.dirty = false;
}

}  // namespace engine

