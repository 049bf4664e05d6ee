// The planet's voxel volume as one object driven from the main thread: it regenerates the
// intact planet, applies sphere modifications, rebuilds changed chunk surfaces (mesh and
// collider, then the reduced render mesh) on a worker pool and swaps finished ones in during
// Update(), answers ray and overlap queries against the live surface, and reports when a
// regeneration is complete. Everything but the workers' private jobs runs on the caller's
// thread; nothing here locks.
//
// Work flows in rounds: Update() swaps in the finished round whole (all its chunks in one
// frame, each drawn with its full mesh), then starts the next one over every chunk changed
// since. The reduced render meshes follow at lower priority and replace only what is drawn,
// chunk by chunk, where the surface has not changed since (see SurfaceBuilder). Geometry lives
// in the volume's local space; SetLocalToWorld() places it (rigid motion plus uniform scale),
// and the public calls take and return world coordinates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "voxel/ChunkSurface.h"
#include "voxel/PristineBuild.h"
#include "voxel/SphereEdit.h"
#include "voxel/SurfaceBuilder.h"
#include "voxel/SurfaceColliders.h"
#include "voxel/VolumeEditor.h"
#include "voxel/Volume.h"
#include "voxel/VoxelGrid.h"
#include "voxel/WorkerPool.h"
#include "voxel/WorldSettings.h"

namespace voxel {

struct PlanetVolumeSettings {
  glm::ivec3 chunkCounts{8};       // 8³ chunks of 32³: 16 units across at the default voxel
  float voxelSize = 1.0f / 16.0f;  // world units per voxel
  int workerCount = -1;            // -1: WorkerPool::DefaultWorkerCount(); 0: work runs in Update()
};

struct PlanetVolumeStats {
  std::uint64_t jobsDispatched = 0;   // chunk meshing jobs handed to workers
  std::uint64_t roundsCommitted = 0;  // rounds swapped in
  std::uint64_t roundsDropped = 0;    // rounds made stale by a regeneration
  std::uint64_t loadCompletions = 0;  // load-complete notifications fired
  std::uint64_t renderMeshesReduced = 0;  // reduced render meshes swapped in
};

// Identifies the volume state after a modification; 0 means there is nothing to wait for.
using EditTicket = std::uint64_t;

class PlanetVolume {
 public:
  explicit PlanetVolume(const PlanetVolumeSettings& settings = {}, const WorldSettings& world = {});
  PlanetVolume(const PlanetVolume&) = delete;
  PlanetVolume& operator=(const PlanetVolume&) = delete;

  // World generator. New settings take effect at the next Regenerate().
  void SetWorldSettings(const WorldSettings& world) { worldSettings = world; }
  const WorldSettings& GetWorldSettings() const { return worldSettings; }
  // Returns the volume to the intact planet of the current settings and rebuilds its surface,
  // asynchronously. With the intact planet of these settings at hand, only the chunks changed
  // since are restored and rebuilt; otherwise the planet is generated first (on the workers,
  // while the old surface stays live; modifications meanwhile apply to the old volume and are
  // lost with it).
  void Regenerate();
  // Runs once, inside Update(), when every chunk of the latest regeneration is live (rays meet
  // it; the render meshes may still be reducing); a new registration replaces the old one.
  void SetLoadCompleteCallback(std::function<void()> callback);

  // Applies a sphere modification (world coordinates; see SphereEdit for the arguments).
  // Refused arguments log a warning and return 0; so does an edit that changed no sample.
  EditTicket ModifySphere(const SphereEdit& edit);
  bool IsLive(EditTicket ticket) const { return ticket <= liveState; }

  // Surface builder: the material takes effect when the next rebuild goes live (at once when
  // nothing is being rebuilt).
  void SetSurfaceMaterial(std::shared_ptr<void> material);
  const std::shared_ptr<void>& SurfaceMaterial() const { return material; }

  // Once per frame on the main thread.
  void Update();
  // Blocks until all pending work is live, reduced render meshes included (loading screens,
  // tools, tests).
  void Finish();
  bool IsBusy() const;

  void SetLocalToWorld(const glm::mat4& localToWorld);
  const glm::mat4& LocalToWorld() const { return localToWorld; }

  // Nearest hit on the live surface within maxDistance along the (normalised) direction.
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
               SurfaceHit& hit) const;
  // Whether a world point lies inside the planet by its live samples: an edit counts at once,
  // before the surface around it has been rebuilt.
  bool IsInsideRock(const glm::vec3& point) const;
  // Raycast with the rock solid rather than a shell: a ray whose origin IsInsideRock hits right
  // there (distance 0, normal against the direction, chunk -1). The game's rays take this one;
  // the sample lookup overlaps the surface query instead of waiting before it.
  bool RaycastSolid(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                    SurfaceHit& hit) const;
  // True when the live surface passes within the radius of the centre.
  bool OverlapSphere(const glm::vec3& centre, float radius) const;
  // A world point moved by offset voxel sizes along the normal and snapped to the voxel grid of
  // the depth (7: single voxels).
  glm::vec3 VoxelPoint(const glm::vec3& point, const glm::vec3& normal, float offset,
                       int depth) const;

  const VoxelGrid& Grid() const { return grid; }
  const Volume& Samples() const { return volume; }
  // The share (0 .. 1) of the intact planet's solid samples the edits since the last
  // regeneration removed; edits that add rock count against it, never below 0.
  float DestroyedShare() const;
  int ChunkCount() const { return grid.ChunkCount(); }
  const ChunkSurface& Surface(int chunk) const { return surfaces[chunk]; }
  // On (the default): a reduced chunk keeps its full mesh beside the reduced one. Off: the full
  // mesh is let go once its reduction is swapped in (nothing draws it; the collider answers
  // rays). Turned on again, the chunks that let theirs go are built again.
  void SetKeepsFullMeshes(bool keep);
  // Chunks whose surface was swapped in by the last Update().
  const std::vector<int>& SwappedChunks() const { return swapped; }
  // Chunks whose reduced render mesh alone was swapped in by the last Update().
  const std::vector<int>& ReducedChunks() const { return reduced; }
  // Triangles of the full surfaces (rays, strikes) and of the reduced ones renderers draw.
  std::size_t TriangleCount() const;
  std::size_t RenderTriangleCount() const;
  std::size_t MemoryBytes() const;
  PlanetVolumeStats Stats() const;
  int WorkerCount() const { return pool.WorkerCount(); }

 private:
  void PollPristine();
  bool PollSurfaces();
  void Commit(const SurfaceRound& round);
  void CheckLoadComplete();
  bool RebuildPending() const;
  void TopUpSampleBlocks();
  float WorldScale() const;
  glm::vec3 ToLocal(const glm::vec3& point) const;
  // Trilinear value of the live samples at a sample-space point inside the sampled box.
  float SampleAt(const glm::vec3& samplePoint) const;
  bool InSampledBox(const glm::vec3& samplePoint) const;

  VoxelGrid grid;
  WorldSettings worldSettings;
  Volume volume;
  bool hasPristine = false;
  WorldSettings pristineSettings;
  std::vector<ChunkSurface> surfaces;
  SurfaceColliders colliders;
  std::vector<int> swapped;
  std::vector<int> reduced;
  bool keepFullMeshes = true;
  EditResult lastEdit;  // reused by every edit

  std::uint64_t changeCount = 0;  // grows with every change of the samples
  std::uint64_t liveState = 0;    // the change count the live surface shows
  std::uint64_t epoch = 0;        // grows with every regeneration; older rounds are stale
  std::uint64_t loadTicket = 0;   // 0: no regeneration waiting to complete
  bool awaitingPristine = false;
  std::function<void()> loadComplete;

  std::shared_ptr<void> material;
  std::shared_ptr<void> pendingMaterial;
  bool materialPending = false;

  glm::mat4 localToWorld{1.0f};
  glm::mat4 worldToLocal{1.0f};
  bool placed = false;  // false while the placement is the identity, so rays skip the transform

  PlanetVolumeStats stats;
  // Declared before the builder, which waits for its jobs when it goes, before the pool stops.
  WorkerPool pool;
  SurfaceBuilder builder;
  std::shared_ptr<PristineBuild> pristineBuild;
};

}  // namespace voxel
