#include "engine/render/SceneCollector.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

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

// True when every face of a closed mesh placed by `world` turns its back to `eye`: the eye is
// behind each face's plane for every point of the bounding sphere and every normal of the cone.
bool FacesAway(Mesh& mesh, const glm::mat4& world, const glm::vec3& centre, float radius, const glm::vec3& eye) {
  NormalCone cone = mesh.FaceNormalCone();
  if (!cone.usable || !NormalCone::KeptBy(world)) return false;
  cone.axis = glm::normalize(glm::mat3(world) * cone.axis);
  return cone.FacesAwayFrom(eye, centre, radius);
}

}  // namespace

SceneCollector::SceneCollector()
    : defaultLit(MakeMaterial(ShaderKind::Lit)),
      defaultLine(MakeMaterial(ShaderKind::Unlit)),
      defaultParticle(MakeMaterial(ShaderKind::Additive, SoftDot())) {}

void SceneCollector::Collect(const Camera& camera, RenderQueue& queue, int viewportHeight) {
  queue.Clear();
  CollectMeshes(camera, viewportHeight);
  EmitMeshes(queue);
  CollectLines(camera, queue);
  CollectParticles(camera, queue);
  Sort(queue);
}

const std::shared_ptr<Mesh>& SceneCollector::DetailFor(const std::shared_ptr<Mesh>& mesh, float pixels) {
  const std::shared_ptr<Mesh>* drawn = &mesh;
  while ((*drawn)->coarser && pixels <= (*drawn)->coarserWithinPixels) drawn = &(*drawn)->coarser;
  return *drawn;
}

void SceneCollector::CollectMeshes(const Camera& camera, int viewportHeight) {
  const Frustum frustum(camera.CullingMatrix());
  const glm::vec3 eye = camera.transform->Position();
  // Pixels a unit spans at unit distance, along the view's height.
  const float pixelsPerUnit = 0.5f * static_cast<float>(viewportHeight) /
                              std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)) * 0.5f);
  visible.clear();
  backFacing = 0;
  for (MeshRenderer* r : MeshRenderer::Active()) {
    if (!r->mesh || r->mesh->positions.empty()) continue;
    if (!Drawn(camera, *r->gameObject)) continue;
    // A mesh filled without MarkChanged has never been measured; culling needs its bounds.
    if (r->mesh->BoundsAreStale()) r->mesh->RecalculateBounds();
    const glm::mat4 world = r->transform->LocalToWorldMatrix();
    const glm::vec3 centre(world * glm::vec4(r->mesh->BoundsCenter(), 1.0f));
    const float scale = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])), glm::length(glm::vec3(world[2]))});
    const float radius = r->mesh->BoundsRadius() * scale;
    if (!frustum.IntersectsSphere(centre, radius)) continue;
    const std::shared_ptr<Material>& material = r->sharedMaterial ? r->sharedMaterial : defaultLit;
    if (material->CullsBackFaces() && FacesAway(*r->mesh, world, centre, radius, eye)) {
      ++backFacing;
      continue;
    }
    const float distance = glm::length(centre - eye);
    // From inside its bounds a mesh may fill the view: only one wholly ahead may be cut coarser.
    const std::shared_ptr<Mesh>& mesh =
        distance > radius ? DetailFor(r->mesh, radius * pixelsPerUnit / distance) : r->mesh;
    visible.push_back(Visible{mesh->Id(), material->Id(), r, &mesh, &material, world, distance});
  }
}

void SceneCollector::EmitMeshes(RenderQueue& queue) {
  // Renderers of one mesh and material become one run of instances, in the order they came.
  std::sort(visible.begin(), visible.end(), [](const Visible& a, const Visible& b) {
    if (a.meshId != b.meshId) return a.meshId < b.meshId;
    if (a.materialId != b.materialId) return a.materialId < b.materialId;
    return a.renderer->GetInstanceId() < b.renderer->GetInstanceId();
  });
  for (size_t i = 0; i < visible.size();) {
    const Visible& first = visible[i];
    const std::shared_ptr<Material>& material = *first.material;
    DrawItem item{*first.mesh, material, queue.instances.size(), 0, first.distance};
    for (; i < visible.size() && visible[i].meshId == first.meshId && visible[i].materialId == first.materialId; ++i) {
      queue.instances.push_back(visible[i].world);
      item.distance = std::min(item.distance, visible[i].distance);
    }
    item.instanceCount = queue.instances.size() - item.firstInstance;
    if (item.instanceCount == 1 && first.renderer->occlusionCulled && !material->IsBlended()) {
      // The unit box (MeshPrimitives::Box) stretched over the mesh's bounds, where it is placed.
      const Mesh& mesh = **first.mesh;
      item.occlusionKey = first.renderer->GetInstanceId();
      item.boxInstance = queue.instances.size();
      queue.instances.push_back(first.world * glm::translate(glm::mat4(1.0f), mesh.BoundsCenter()) *
                                glm::scale(glm::mat4(1.0f), glm::max(mesh.BoundsExtents() * 2.0f, glm::vec3(1e-4f))));
    }
    (material->IsBlended() ? queue.blended : queue.opaque).push_back(std::move(item));
  }
}

Mesh& SceneCollector::DynamicMesh(std::vector<DynamicSlot>& pool, const std::shared_ptr<Material>& material) {
  auto slot = std::find_if(pool.begin(), pool.end(), [&material](const DynamicSlot& s) { return s.material == material; });
  if (slot == pool.end()) {
    pool.push_back(DynamicSlot{material, std::make_shared<Mesh>()});
    slot = pool.end() - 1;
  }
  if (!slot->used) {
    slot->used = true;
    Mesh& mesh = *slot->mesh;
    mesh.positions.clear();
    mesh.normals.clear();
    mesh.uvs.clear();
    mesh.colors.clear();
    mesh.indices.clear();
  }
  return *slot->mesh;
}

void SceneCollector::EmitDynamic(const Camera& camera, std::vector<DynamicSlot>& pool, RenderQueue& queue) {
  const glm::vec3 eye = camera.transform->Position();
  for (DynamicSlot& slot : pool) {
    slot.idleFrames = slot.used ? 0 : slot.idleFrames + 1;
    const bool drawn = slot.used && !slot.mesh->indices.empty();
    slot.used = false;
    if (!drawn) continue;
    slot.mesh->MarkChanged();
    std::vector<DrawItem>& list = slot.material->IsBlended() ? queue.blended : queue.opaque;
    list.push_back(DrawItem{slot.mesh, slot.material, queue.instances.size(), 1, glm::length(slot.mesh->BoundsCenter() - eye)});
    queue.instances.emplace_back(1.0f);
  }
  // Materials long unused let go of their mesh, so cloned materials do not pile up meshes;
  // those in use keep theirs, so a steady battle allocates nothing.
  std::erase_if(pool, [](const DynamicSlot& s) { return s.idleFrames > kIdleFramesKept; });
}

void SceneCollector::CollectLines(const Camera& camera, RenderQueue& queue) {
  const glm::vec3 eye = camera.transform->Position();
  for (LineRenderer* line : LineRenderer::Active()) {
    if (line->PositionCount() < 2 || !Drawn(camera, *line->gameObject)) continue;
    const std::shared_ptr<Material>& material = line->sharedMaterial ? line->sharedMaterial : defaultLine;
    LineGeometry::Append(*line, eye, DynamicMesh(lineMeshes, material));
  }
  EmitDynamic(camera, lineMeshes, queue);
}

void SceneCollector::CollectParticles(const Camera& camera, RenderQueue& queue) {
  const glm::vec3 right = camera.transform->Right();
  const glm::vec3 up = camera.transform->Up();
  for (ParticleBurst* burst : ParticleBurst::Active()) {
    if (!burst->IsPlaying() || !Drawn(camera, *burst->gameObject)) continue;
    const std::shared_ptr<Material>& material = burst->sharedMaterial ? burst->sharedMaterial : defaultParticle;
    ParticleGeometry::Append(*burst, right, up, DynamicMesh(particleMeshes, material));
  }
  EmitDynamic(camera, particleMeshes, queue);
}

void SceneCollector::Sort(RenderQueue& queue) {
  // Opaque: grouped by program and material, near to far within (hidden pixels are not shaded).
  std::sort(queue.opaque.begin(), queue.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.material->shader != b.material->shader) return a.material->shader < b.material->shader;
    if (a.material->Id() != b.material->Id()) return a.material->Id() < b.material->Id();
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.mesh->Id() < b.mesh->Id();
  });
  // Blended: far to near; equally far items keep the order they were collected in.
  std::sort(queue.blended.begin(), queue.blended.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.distance != b.distance) return a.distance > b.distance;
    return a.firstInstance < b.firstInstance;
  });
}

}  // namespace engine
