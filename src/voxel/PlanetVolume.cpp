/*
 * Keeps the samples, the chunk surfaces and the colliders in step while workers do the heavy
 * building. Every change of the samples marks boxes dirty and raises changeCount; Update()
 * dispatches a round stamped with that count and later commits it, which moves liveState forward.
 * Tickets and the load notification are comparisons against liveState, and a raised epoch marks
 * rounds begun before a regeneration as stale. Queries convert world coordinates to local ones,
 * with rays and overlaps using the colliders and point tests reading the samples directly.
 */
#include "voxel/PlanetVolume.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <utility>

#include "engine/core/Log.h"
#include "voxel/VolumeEditor.h"

namespace voxel {

PlanetVolume::PlanetVolume(const PlanetVolumeSettings& settings, const WorldSettings& world)
    : grid(settings.chunkCounts, settings.voxelSize),
      worldSettings(world),
      volume(grid),
      surfaces(grid.ChunkCount()),
      colliders(grid),
      pool(settings.workerCount),
      builder(grid, pool) {
  swapped.reserve(grid.ChunkCount());
  reduced.reserve(grid.ChunkCount());
}

void PlanetVolume::Regenerate() {
  // A round already in flight now carries an older epoch, so PollSurfaces() will requeue its
  // chunks rather than show them.
  ++epoch;
  builder.YieldReductions();  // the rebuild comes first
  if (hasPristine && pristineSettings == worldSettings) {
    // Drops a generation begun for other settings, which would otherwise replace the restored
    // planet when it finished.
    pristineBuild.reset();
    awaitingPristine = false;
    for (const GridBox& box : volume.RestorePristine()) builder.MarkDirty(box);
    loadTicket = ++changeCount;
    return;
  }
  pristineBuild = PristineBuild::Start(grid, worldSettings, pool);
  awaitingPristine = true;
  // The ticket is only issued once the new planet is installed, so a notification still due for an
  // earlier regeneration cannot fire meanwhile.
  loadTicket = 0;
}

float PlanetVolume::DestroyedShare() const {
  const std::int64_t total = volume.PristineSolid();
  if (total <= 0) return 0.0f;
  // Added rock can make the removed count negative: -40 of 1000 gives 0, while 250 of 1000 gives
  // 0.25.
  const std::int64_t removed = std::clamp<std::int64_t>(volume.SolidRemoved(), 0, total);
  return static_cast<float>(static_cast<double>(removed) / static_cast<double>(total));
}

void PlanetVolume::SetLoadCompleteCallback(std::function<void()> callback) {
  loadComplete = std::move(callback);
}

// The edit is carried into local space, where its radius shrinks by the placement's scale: radius
// 3 at scale 2 becomes 1.5. The samples change at once; the returned ticket becomes live when a
// round dispatched after this edit is committed.
EditTicket PlanetVolume::ModifySphere(const SphereEdit& edit) {
  if (!VolumeEditor::Validate(edit)) return 0;
  SphereEdit local = edit;
  local.centre = glm::vec3(worldToLocal * glm::vec4(edit.centre, 1.0f));
  local.radius = edit.radius / WorldScale();
  VolumeEditor::ApplySphere(volume, local, lastEdit);
  TopUpSampleBlocks();
  if (lastEdit.samplesChanged == 0) return 0;
  for (const GridBox& part : lastEdit.changedParts) builder.MarkDirty(part);
  return ++changeCount;
}

// The next strikes into fresh chunks take their arrays from the reserve; a worker refills it.
void PlanetVolume::TopUpSampleBlocks() {
  // The job holds a pointer into volume, which is declared before pool and so is destroyed after
  // it.
  if (volume.Blocks().WantsRefill()) pool.Submit([blocks = &volume.Blocks()] { blocks->Refill(); });
}

void PlanetVolume::SetKeepsFullMeshes(bool keep) {
  if (keep == keepFullMeshes) return;
  keepFullMeshes = keep;
  for (int chunk = 0; chunk < ChunkCount(); ++chunk) {
    ChunkSurface& s = surfaces[chunk];
    // An unreduced chunk still draws this very mesh, so letting go here would free nothing and
    // make Reduced() report true.
    if (!keep && s.Reduced()) s.mesh.reset();
    // Built again to have its full mesh back; its reduction follows as after any edit.
    if (keep && !s.Empty() && !s.mesh) builder.MarkChunkDirty(chunk);
  }
}

void PlanetVolume::SetSurfaceMaterial(std::shared_ptr<void> next) {
  pendingMaterial = std::move(next);
  // A separate flag, so that a null material can be pending too.
  materialPending = true;
}

// The order matters: finished work is taken in before new work is dispatched, so a round can be
// committed and the next one started in the same call. Reductions are applied after the commit,
// and the load check comes last, when liveState is up to date.
void PlanetVolume::Update() {
  swapped.clear();
  reduced.clear();
  // Without workers nothing else would run the queued jobs.
  if (pool.WorkerCount() == 0) pool.RunQueued();
  PollPristine();
  // While a new planet is being generated, finished rounds are left with the builder and none are
  // started, so the old surface stays as it is.
  const bool committed = !awaitingPristine && PollSurfaces();
  if (!awaitingPristine && !builder.InFlight()) {
    if (builder.HasDirty()) {
      builder.Dispatch(volume, changeCount, epoch);
    } else {
      // With nothing dirty or in flight the surface already shows every change. This also
      // completes a regeneration that had no chunk to restore.
      liveState = changeCount;
    }
  }
  builder.ApplyReductions(surfaces, reduced);
  if (!keepFullMeshes) {
    for (const int chunk : reduced) surfaces[chunk].mesh.reset();
  }
  if (!awaitingPristine) builder.DispatchReductions(surfaces, std::chrono::steady_clock::now());
  // A load ticket reached in this call still counts as pending here, so without a committed round
  // the material waits for the next Update().
  if (materialPending && (committed || !RebuildPending())) {
    material = std::move(pendingMaterial);
    materialPending = false;
  }
  CheckLoadComplete();
}

void PlanetVolume::PollPristine() {
  if (!pristineBuild || !pristineBuild->Finished()) return;
  volume.InstallPristine(pristineBuild->TakeChunks());
  pristineSettings = pristineBuild->Settings();
  hasPristine = true;
  pristineBuild.reset();
  awaitingPristine = false;
  TopUpSampleBlocks();
  builder.MarkAllDirty();
  loadTicket = ++changeCount;
}

// True only when a round went live. A stale round's chunks are marked for building again, since
// their changes never reached the surface.
bool PlanetVolume::PollSurfaces() {
  std::shared_ptr<SurfaceRound> round = builder.TakeFinished();
  if (!round) return false;
  const bool current = round->epoch == epoch;
  if (current) {
    Commit(*round);
  } else {
    builder.Requeue(*round);
    ++stats.roundsDropped;
  }
  builder.Recycle(std::move(round));
  return current;
}

void PlanetVolume::Commit(const SurfaceRound& round) {
  for (const SurfaceJob& job : round.jobs) {
    ChunkSurface& live = surfaces[job.chunk];
    // No surface before and none now: the chunk is not reported as swapped and its version stays.
    if (live.Empty() && !job.mesh) continue;
    // Needs the id of the outgoing mesh, so it must run before fullMeshId is overwritten below.
    if (!live.Empty()) builder.MarkChangedFrom(job, live.fullMeshId);
    live.mesh = job.mesh;
    live.renderMesh = job.mesh;  // drawn in full, as rays meet it, until its reduction is done
    live.collider = job.mesh ? job.collider : nullptr;
    live.fullMeshId = job.mesh ? job.mesh->Id() : 0;
    live.fullTriangles = job.mesh ? job.mesh->TriangleCount() : 0;
    ++live.version;
    colliders.Set(job.chunk, job.collider);
    swapped.push_back(job.chunk);
    if (job.mesh) builder.QueueReduction(job.chunk);
  }
  // Once for the whole round, after every collider has been set.
  if (!swapped.empty()) colliders.Rebuild();
  liveState = std::max(liveState, round.state);
  ++stats.roundsCommitted;
}

void PlanetVolume::CheckLoadComplete() {
  if (loadTicket == 0 || liveState < loadTicket) return;
  // Cleared before the callback, which may call Regenerate() and set a new ticket. The callback
  // runs from a copy because it may also register another in its place.
  loadTicket = 0;
  ++stats.loadCompletions;
  if (loadComplete) {
    const std::function<void()> callback = loadComplete;
    callback();
  }
}

void PlanetVolume::Finish() {
  // One pass is not enough: an Update() may install the planet, the next commit its surface, and
  // each can queue further jobs, down to the reductions.
  while (IsBusy()) {
    pool.WaitIdle();
    Update();
  }
}

bool PlanetVolume::IsBusy() const { return RebuildPending() || builder.ReductionsPending(); }

bool PlanetVolume::RebuildPending() const {
  // The load ticket counts as pending, so Finish() does not return before the notification has
  // fired.
  return awaitingPristine || builder.InFlight() || builder.HasDirty() || loadTicket != 0;
}

void PlanetVolume::SetLocalToWorld(const glm::mat4& m) {
  const float det = glm::determinant(glm::mat3(m));
  // The determinant is the cube of a uniform scale, so scales below about 0.0001 are refused and
  // the previous placement stays.
  if (!std::isfinite(det) || std::abs(det) < 1e-12f) {
    engine::Log::Warning("voxel: planet placement ignored: the matrix is not invertible");
    return;
  }
  localToWorld = m;
  worldToLocal = glm::inverse(m);
  placed = m != glm::mat4(1.0f);
}

float PlanetVolume::WorldScale() const {
  // Scale 2 has determinant 8, whose cube root is 2; the absolute value covers mirrored
  // placements.
  return std::cbrt(std::abs(glm::determinant(glm::mat3(localToWorld))));
}

bool PlanetVolume::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           SurfaceHit& hit) const {
  const float length = glm::length(direction);
  if (!(length > 0.0f) || !std::isfinite(length)) return false;
  const glm::vec3 unit = direction / length;
  if (placed) {
    const glm::vec3 localOrigin(worldToLocal * glm::vec4(origin, 1.0f));
    // Deliberately not normalised: at scale 2 its length is 0.5, so a distance along the local ray
    // equals the world distance and neither maxDistance nor hit.distance needs converting.
    const glm::vec3 localDirection = glm::mat3(worldToLocal) * unit;
    if (!colliders.Raycast(localOrigin, localDirection, maxDistance, hit)) return false;
    // Normals go to world space by the inverse transpose, then need their length restored.
    hit.normal = glm::normalize(glm::transpose(glm::mat3(worldToLocal)) * hit.normal);
  } else if (!colliders.Raycast(origin, unit, maxDistance, hit)) {
    return false;
  }
  hit.point = origin + hit.distance * unit;
  return true;
}

glm::vec3 PlanetVolume::ToLocal(const glm::vec3& point) const {
  return placed ? glm::vec3(worldToLocal * glm::vec4(point, 1.0f)) : point;
}

bool PlanetVolume::InSampledBox(const glm::vec3& s) const {
  const glm::vec3 counts(grid.SampleCounts());
  // Outside the sampled box (or not a number) is empty space.
  return s.x >= 0.0f && s.y >= 0.0f && s.z >= 0.0f && s.x < counts.x && s.y < counts.y &&
         s.z < counts.z;
}

float PlanetVolume::SampleAt(const glm::vec3& s) const {
  const glm::vec3 base = glm::floor(s);
  const glm::vec3 f = s - base;
  Sample corners[8];
  volume.GetCell(glm::ivec3(base), corners);
  // Trilinear, as the surface itself interpolates the samples between grid points.
  const auto lerp = [](float a, float b, float t) { return a + t * (b - a); };
  const auto value = [&](int i) { return static_cast<float>(corners[i]); };
  // Corner i holds the x, y and z offsets in bits 0, 1 and 2. Halfway along x between samples -40
  // and 20 the value is -10, which counts as rock.
  const float y0 = lerp(lerp(value(0), value(1), f.x), lerp(value(2), value(3), f.x), f.y);
  const float y1 = lerp(lerp(value(4), value(5), f.x), lerp(value(6), value(7), f.x), f.y);
  return lerp(y0, y1, f.z);
}

bool PlanetVolume::IsInsideRock(const glm::vec3& point) const {
  const glm::vec3 s = grid.ToSampleSpace(ToLocal(point));
  // The box test comes first because SampleAt() casts to int, which is undefined for a coordinate
  // that is not a number or out of range.
  return InSampledBox(s) && SampleAt(s) < 0.0f;
}

bool PlanetVolume::RaycastSolid(const glm::vec3& origin, const glm::vec3& direction,
                                float maxDistance, SurfaceHit& hit) const {
  const glm::vec3 s = grid.ToSampleSpace(ToLocal(origin));
  const bool sampled = InSampledBox(s);
  // Starts loading the samples before the ray query, so they may have arrived when SampleAt()
  // reads them afterwards.
  if (sampled) volume.PrefetchCell(glm::ivec3(glm::floor(s)));
  const bool found = Raycast(origin, direction, maxDistance, hit);
  // Outside rock the surface hit stands; inside it, every field of hit is overwritten, whatever
  // the ray met.
  if (!sampled || !(SampleAt(s) < 0.0f)) return found;
  const float length = glm::length(direction);
  if (!(length > 0.0f) || !std::isfinite(length)) return false;
  hit.point = origin;
  hit.normal = -direction / length;
  hit.distance = 0.0f;
  hit.chunk = -1;
  hit.triangle = 0;
  return true;
}

bool PlanetVolume::OverlapSphere(const glm::vec3& centre, float radius) const {
  const glm::vec3 local(worldToLocal * glm::vec4(centre, 1.0f));
  return colliders.OverlapSphere(local, radius / WorldScale());
}

glm::vec3 PlanetVolume::VoxelPoint(const glm::vec3& point, const glm::vec3& normal, float offset,
                                   int depth) const {
  const glm::vec3 local(worldToLocal * glm::vec4(point, 1.0f));
  // The transpose of localToWorld takes a world normal into local space; its length changes with
  // the placement's scale.
  const glm::vec3 localNormal = glm::transpose(glm::mat3(localToWorld)) * normal;
  return glm::vec3(localToWorld *
                   glm::vec4(grid.VoxelPoint(local, localNormal, offset, depth), 1.0f));
}

std::size_t PlanetVolume::TriangleCount() const {
  std::size_t n = 0;
  // Uses the stored count, which remains valid after the full mesh has been let go.
  for (const ChunkSurface& s : surfaces) n += s.fullTriangles;
  return n;
}

std::size_t PlanetVolume::RenderTriangleCount() const {
  std::size_t n = 0;
  for (const ChunkSurface& s : surfaces) n += s.renderMesh ? s.renderMesh->TriangleCount() : 0;
  return n;
}

std::size_t PlanetVolume::MemoryBytes() const {
  std::size_t bytes = volume.Bytes();
  for (const ChunkSurface& s : surfaces) {
    if (s.Empty()) continue;
    bytes += s.collider->Bytes() + s.renderMesh->Bytes();
    // Until the reduction arrives both pointers share one mesh, which must not be counted twice.
    if (s.mesh && s.Reduced()) bytes += s.mesh->Bytes();
  }
  return bytes;
}

PlanetVolumeStats PlanetVolume::Stats() const {
  PlanetVolumeStats s = stats;
  s.jobsDispatched = builder.JobsDispatched();
  s.renderMeshesReduced = builder.ReductionsSwapped();
  return s;
}

}  // namespace voxel
