// The planet's voxel volume as a scene component: it owns the PlanetVolume, places it with its
// object, steps it once per frame after LateUpdate, and shows every non-empty chunk through a
// child MeshRenderer whose mesh is replaced in the very frame that chunk's collider is, by the
// full mesh the collider holds (a fresh hole is drawn exactly as rays meet it), and again when
// the chunk's reduced render mesh follows, so what is drawn and what rays hit never disagree by
// more than the reduction. The renderers draw the reduced render meshes, or the full surfaces
// when asked to (to measure what the reduction saves). Awake adds the VoxelSurfaceCollider that
// answers physics queries when the object has none.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/mat4x4.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "voxel/PlanetVolume.h"

namespace engine {
class Application;
}

namespace voxel {

class VoxelVolume : public engine::Component {
 public:
  // Read when the volume is made (first use, at the latest in Awake).
  glm::ivec3 chunkCounts{8};       // default 8 x 8 x 8 chunks of 32³ samples
  float voxelSize = 1.0f / 16.0f;  // default 1/16 world unit per voxel
  int workerCount = -1;            // default -1: the pool's default; 0 runs the work in the frame

  // The volume, made on first use and placed where the object is now.
  PlanetVolume& Volume();
  // Runs once, on the main thread, when every chunk of the next regeneration is live and shown
  // by the chunk renderers; a new registration replaces the earlier one.
  void SetLoadCompleteCallback(std::function<void()> callback);
  // The chunks are drawn with it from the next rebuild that goes live (at once when idle).
  void SetSurfaceMaterial(std::shared_ptr<engine::Material> material);
  // The material the chunk renderers draw with now.
  const std::shared_ptr<engine::Material>& DrawnMaterial() const { return drawnMaterial; }
  // Whether the chunk renderers draw the reduced render meshes (the default) or the full
  // surfaces; a change shows at once.
  void SetReduceRenderMesh(bool reduce);
  bool ReducesRenderMesh() const { return reduceRenderMesh; }
  // Blocks until all pending work is live, then refreshes the chunks and delivers as a frame
  // would (loading screens, tools, tests).
  void Finish();
  // The renderer showing a chunk, or null when the chunk has no surface.
  engine::MeshRenderer* ChunkRenderer(int chunk) const;

  // Enabled volumes in enable order (the modifier's default target).
  static const std::vector<VoxelVolume*>& Active();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void MakeVolume();
  engine::MeshRenderer* MakeChunkRenderer(int chunk);
  void SyncPlacement();
  void Tick();
  void Publish();
  void RefreshChunk(int chunk);
  void ApplyMaterial(const std::shared_ptr<engine::Material>& material);

  std::unique_ptr<PlanetVolume> volume;
  std::vector<engine::Ref<engine::MeshRenderer>> chunkRenderers;
  std::vector<std::uint64_t> shownVersions;  // per chunk: the surface version its renderer shows
  std::function<void()> loadComplete;
  bool loadCompleted = false;  // set by the volume inside Update, delivered after the refresh
  std::shared_ptr<engine::Material> requestedMaterial;
  std::shared_ptr<engine::Material> drawnMaterial;
  bool reduceRenderMesh = true;
  glm::mat4 placement{1.0f};
  engine::Application* hookOwner = nullptr;
  std::uint64_t hook = 0;
};

}  // namespace voxel
