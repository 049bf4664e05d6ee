#include "voxel/VoxelVolume.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/ActiveList.h"
#include "voxel/VoxelSurfaceCollider.h"

namespace voxel {
namespace {

constexpr int kMaxChunksPerAxis = 32;
constexpr int kMaxWorkers = 16;

bool ValidCounts(const glm::ivec3& counts) {
  for (int a = 0; a < 3; ++a) {
    if (counts[a] < 1 || counts[a] > kMaxChunksPerAxis) return false;
  }
  return true;
}

}  // namespace

PlanetVolume& VoxelVolume::Volume() {
  if (!volume) MakeVolume();
  SyncPlacement();
  return *volume;
}

void VoxelVolume::MakeVolume() {
  PlanetVolumeSettings settings;
  if (ValidCounts(chunkCounts)) {
    settings.chunkCounts = chunkCounts;
  } else {
    engine::Log::Warning("VoxelVolume: chunk counts must be 1.." + std::to_string(kMaxChunksPerAxis) +
                         " per axis; using the default");
  }
  if (std::isfinite(voxelSize) && voxelSize > 0.0f) {
    settings.voxelSize = voxelSize;
  } else {
    engine::Log::Warning("VoxelVolume: the voxel size must be positive; using the default");
  }
  if (workerCount >= -1 && workerCount <= kMaxWorkers) {
    settings.workerCount = workerCount;
  } else {
    engine::Log::Warning("VoxelVolume: the worker count must be -1.." + std::to_string(kMaxWorkers) +
                         "; using the default");
  }
  volume = std::make_unique<PlanetVolume>(settings);
  volume->SetLoadCompleteCallback([this] { loadCompleted = true; });
  volume->SetSurfaceMaterial(requestedMaterial);
  volume->SetKeepsFullMeshes(!reduceRenderMesh);
  chunkRenderers.assign(volume->ChunkCount(), nullptr);
  shownVersions.assign(volume->ChunkCount(), 0);
  // Every chunk gets its (hidden) renderer now, so strikes that open up new chunks later create
  // nothing in the middle of a battle.
  for (int chunk = 0; chunk < volume->ChunkCount(); ++chunk) chunkRenderers[chunk] = MakeChunkRenderer(chunk);
  placement = glm::mat4(1.0f);
}

engine::MeshRenderer* VoxelVolume::MakeChunkRenderer(int chunk) {
  engine::GameObject* child = engine::GameObject::Create("Chunk_" + std::to_string(chunk), transform);
  child->SetActive(false);
  auto* renderer = child->AddComponent<engine::MeshRenderer>();
  renderer->sharedMaterial = drawnMaterial;
  // The planet's chunks hide one another (and its tunnels) far more than the screen shows them.
  renderer->occlusionCulled = true;
  return renderer;
}

void VoxelVolume::SyncPlacement() {
  const glm::mat4 now = transform->LocalToWorldMatrix();
  if (now == placement) return;
  placement = now;  // kept even when refused, so a degenerate placement warns once
  volume->SetLocalToWorld(now);
}

void VoxelVolume::SetLoadCompleteCallback(std::function<void()> callback) {
  loadComplete = std::move(callback);
}

void VoxelVolume::SetSurfaceMaterial(std::shared_ptr<engine::Material> material) {
  requestedMaterial = std::move(material);
  if (volume) volume->SetSurfaceMaterial(requestedMaterial);
}

void VoxelVolume::SetReduceRenderMesh(bool reduce) {
  if (reduce == reduceRenderMesh) return;
  reduceRenderMesh = reduce;
  if (!volume) return;
  volume->SetKeepsFullMeshes(!reduce);
  for (int chunk = 0; chunk < volume->ChunkCount(); ++chunk) RefreshChunk(chunk);
}

engine::MeshRenderer* VoxelVolume::ChunkRenderer(int chunk) const {
  if (chunk < 0 || chunk >= static_cast<int>(chunkRenderers.size())) return nullptr;
  engine::MeshRenderer* renderer = chunkRenderers[chunk].Get();
  return renderer && renderer->gameObject->ActiveSelf() ? renderer : nullptr;
}

const std::vector<VoxelVolume*>& VoxelVolume::Active() { return engine::ActiveList<VoxelVolume>::Items(); }

void VoxelVolume::Awake() {
  if (!volume) MakeVolume();
  if (!GetComponent<VoxelSurfaceCollider>()) gameObject->AddComponent<VoxelSurfaceCollider>();
}

void VoxelVolume::OnEnable() {
  engine::ActiveList<VoxelVolume>::Add(this);
  hookOwner = engine::Application::Current();
  if (!hookOwner) {
    engine::Log::Warning("VoxelVolume: no application is running; the volume is not stepped");
    return;
  }
  hook = hookOwner->AddHook(engine::FrameStage::Completions, [this] { Tick(); });
}

void VoxelVolume::OnDisable() {
  engine::ActiveList<VoxelVolume>::Remove(this);
  if (hookOwner && hookOwner == engine::Application::Current()) hookOwner->RemoveHook(hook);
  hookOwner = nullptr;
  hook = 0;
}

void VoxelVolume::OnDestroy() {
  // Joins the workers now, before the objects around this component start to go.
  volume.reset();
  loadComplete = nullptr;
}

void VoxelVolume::Tick() {
  if (!volume) return;
  SyncPlacement();
  volume->Update();
  Publish();
}

void VoxelVolume::Finish() {
  if (!volume) return;
  SyncPlacement();
  volume->Finish();
  Publish();
}

// Shows every surface and render mesh swapped in since the last call, then the material and the
// load-complete.
void VoxelVolume::Publish() {
  for (int chunk = 0; chunk < volume->ChunkCount(); ++chunk) {
    if (volume->Surface(chunk).version != shownVersions[chunk]) RefreshChunk(chunk);
  }
  const bool materialLive = volume->SurfaceMaterial().get() == requestedMaterial.get();
  if (requestedMaterial != drawnMaterial && (materialLive || loadCompleted)) ApplyMaterial(requestedMaterial);
  if (!loadCompleted) return;
  loadCompleted = false;
  // One registration serves one completion; the callback may register the next one.
  const std::function<void()> callback = std::exchange(loadComplete, nullptr);
  if (callback) callback();
}

void VoxelVolume::RefreshChunk(int chunk) {
  const ChunkSurface& surface = volume->Surface(chunk);
  shownVersions[chunk] = surface.version;
  engine::MeshRenderer* renderer = chunkRenderers[chunk].Get();
  if (!renderer) {
    if (surface.Empty()) return;
    renderer = MakeChunkRenderer(chunk);  // someone destroyed it; the chunk still needs drawing
    chunkRenderers[chunk] = renderer;
  }
  engine::GameObject* child = renderer->gameObject;
  if (surface.Empty()) {
    child->SetActive(false);
    renderer->mesh.reset();
    return;
  }
  child->layer = gameObject->layer;
  // The worker's mesh is drawn as built; nothing edits a chunk renderer's mesh.
  // Until a chunk that let its full mesh go is built again, its reduced one is drawn.
  renderer->mesh = std::const_pointer_cast<ChunkMesh>(reduceRenderMesh || !surface.mesh ? surface.renderMesh : surface.mesh);
  if (!child->ActiveSelf()) child->SetActive(true);
}

void VoxelVolume::ApplyMaterial(const std::shared_ptr<engine::Material>& material) {
  drawnMaterial = material;
  for (const engine::Ref<engine::MeshRenderer>& renderer : chunkRenderers) {
    if (renderer) renderer->sharedMaterial = material;
  }
}

}  // namespace voxel
