#include "engine/render/SceneCollector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Frustum.h"
#include "engine/render/LineGeometry.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/ParticleGeometry.h"

namespace engine {
namespace {

// A white dot that fades out towards its rim: the default particle.
std::shared_ptr<Texture2D> SoftDot() {
  constexpr int kSize = 32;
  auto texture = Texture2D::Create(kSize, kSize, 0xffffff00u);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
      const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
      const float fade = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      texture->pixels[static_cast<size_t>(y * kSize + x) * 4 + 3] = static_cast<std::uint8_t>(255.0f * fade * fade);
    }
  }
  texture->wrap = TextureWrap::Clamp;
  return texture;
}

std::shared_ptr<Material> MakeMaterial(ShaderKind shader, std::shared_ptr<Texture2D> texture = nullptr) {
  auto material = std::make_shared<Material>();
  material->shader = shader;
  material->mainTexture = std::move(texture);
  return material;
}

bool Drawn(const Camera& camera, const GameObject& object) {
  return (camera.cullingMask & (1u << (static_cast<unsigned>(object.layer) & 31u))) != 0;
}

float MaxScale(const glm::mat4& m) {
  return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

}  // namespace

SceneCollector::SceneCollector()
    : defaultLit(MakeMaterial(ShaderKind::Lit)),
      defaultLine(MakeMaterial(ShaderKind::Unlit)),
      defaultParticle(MakeMaterial(ShaderKind::Additive, SoftDot())) {}

void SceneCollector::Collect(const Camera& camera, RenderQueue& queue) {
  queue.Clear();
  CollectMeshes(camera, queue);
  CollectStatic(camera, queue);
  CollectLines(camera, queue);
  CollectParticles(camera, queue);
  Sort(queue);
}

void SceneCollector::CollectMeshes(const Camera& camera, RenderQueue& queue) {
  const Frustum frustum(camera.CullingMatrix());
  const glm::vec3 eye = camera.transform->Position();
  groupIndex.clear();
  statics.clear();
  for (MeshRenderer* r : MeshRenderer::Active()) {
    if (!r->mesh || r->mesh->positions.empty()) continue;
    if (r->isStatic) {
      statics.push_back(r);
      continue;
    }
    if (!Drawn(camera, *r->gameObject)) continue;
    // A mesh filled without MarkChanged has never been measured; culling needs its bounds.
    if (r->mesh->BoundsAreStale()) r->mesh->RecalculateBounds();
    const glm::mat4 world = r->transform->LocalToWorldMatrix();
    const glm::vec3 centre(world * glm::vec4(r->mesh->BoundsCenter(), 1.0f));
    if (!frustum.IntersectsSphere(centre, r->mesh->BoundsRadius() * MaxScale(world))) continue;
    const std::shared_ptr<Material>& material = r->sharedMaterial ? r->sharedMaterial : defaultLit;
    std::vector<DrawItem>& list = material->IsBlended() ? queue.blended : queue.opaque;
    const GroupKey key{r->mesh->Id(), material->Id()};
    auto [it, added] = groupIndex.try_emplace(key, list.size());
    if (added) list.push_back(DrawItem{r->mesh, material, {}, 1e30f});
    DrawItem& item = list[it->second];
    item.instances.push_back(world);
    item.distance = std::min(item.distance, glm::length(centre - eye));
  }
}

void SceneCollector::CollectStatic(const Camera& camera, RenderQueue& queue) {
  batcher.Update(statics, defaultLit);
  const Frustum frustum(camera.CullingMatrix());
  const glm::vec3 eye = camera.transform->Position();
  for (const auto& batch : batcher.Batches()) {
    if (batch->mesh->positions.empty() || (camera.cullingMask & (1u << (static_cast<unsigned>(batch->layer) & 31u))) == 0) continue;
    glm::mat4 world;
    if (!StaticBatcher::ParentMatrix(*batch, world)) continue;
    const glm::vec3 centre(world * glm::vec4(batch->mesh->BoundsCenter(), 1.0f));
    if (!frustum.IntersectsSphere(centre, batch->mesh->BoundsRadius() * MaxScale(world))) continue;
    std::vector<DrawItem>& list = batch->material->IsBlended() ? queue.blended : queue.opaque;
    list.push_back(DrawItem{batch->mesh, batch->material, {world}, glm::length(centre - eye)});
  }
}

Mesh& SceneCollector::DynamicMesh(std::map<std::uint64_t, std::shared_ptr<Mesh>>& pool,
                                  std::map<std::uint64_t, std::shared_ptr<Material>>& used,
                                  const std::shared_ptr<Material>& material) {
  std::shared_ptr<Mesh>& mesh = pool[material->Id()];
  if (!mesh) mesh = std::make_shared<Mesh>();
  if (used.emplace(material->Id(), material).second) {
    mesh->positions.clear();
    mesh->normals.clear();
    mesh->uvs.clear();
    mesh->colors.clear();
    mesh->indices.clear();
  }
  return *mesh;
}

void SceneCollector::EmitDynamic(const Camera& camera, std::map<std::uint64_t, std::shared_ptr<Mesh>>& pool,
                                 const std::map<std::uint64_t, std::shared_ptr<Material>>& used, RenderQueue& queue) {
  // Pools of materials unused this frame go, so cloned materials do not pile up meshes.
  std::erase_if(pool, [&used](const auto& entry) { return !used.count(entry.first); });
  const glm::vec3 eye = camera.transform->Position();
  for (const auto& [id, material] : used) {
    const std::shared_ptr<Mesh>& mesh = pool[id];
    if (mesh->indices.empty()) continue;
    mesh->MarkChanged();
    std::vector<DrawItem>& list = material->IsBlended() ? queue.blended : queue.opaque;
    list.push_back(DrawItem{mesh, material, {glm::mat4(1.0f)}, glm::length(mesh->BoundsCenter() - eye)});
  }
}

void SceneCollector::CollectLines(const Camera& camera, RenderQueue& queue) {
  std::map<std::uint64_t, std::shared_ptr<Material>> used;
  const glm::vec3 eye = camera.transform->Position();
  for (LineRenderer* line : LineRenderer::Active()) {
    if (line->PositionCount() < 2 || !Drawn(camera, *line->gameObject)) continue;
    const std::shared_ptr<Material>& material = line->sharedMaterial ? line->sharedMaterial : defaultLine;
    LineGeometry::Append(*line, eye, DynamicMesh(lineMeshes, used, material));
  }
  EmitDynamic(camera, lineMeshes, used, queue);
}

void SceneCollector::CollectParticles(const Camera& camera, RenderQueue& queue) {
  std::map<std::uint64_t, std::shared_ptr<Material>> used;
  const glm::vec3 right = camera.transform->Right();
  const glm::vec3 up = camera.transform->Up();
  for (ParticleBurst* burst : ParticleBurst::Active()) {
    if (!burst->IsPlaying() || !Drawn(camera, *burst->gameObject)) continue;
    const std::shared_ptr<Material>& material = burst->sharedMaterial ? burst->sharedMaterial : defaultParticle;
    ParticleGeometry::Append(*burst, right, up, DynamicMesh(particleMeshes, used, material));
  }
  EmitDynamic(camera, particleMeshes, used, queue);
}

void SceneCollector::Sort(RenderQueue& queue) {
  std::sort(queue.opaque.begin(), queue.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.material->shader != b.material->shader) return a.material->shader < b.material->shader;
    if (a.material->Id() != b.material->Id()) return a.material->Id() < b.material->Id();
    return a.mesh->Id() < b.mesh->Id();
  });
  std::stable_sort(queue.blended.begin(), queue.blended.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
}

}  // namespace engine
