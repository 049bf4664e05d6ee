// Rebuilds the surfaces of changed chunks on a worker pool in two phases. A round takes every
// chunk dirty at its start: the main thread copies each chunk's padded samples, a worker builds
// mesh and collider from that copy alone, and the finished round is handed back whole so that
// all its chunks go live in the same frame (neighbours never disagree at a border). A chunk that
// changes again while a round runs is simply dirty for the next round.
//
// The reduced render mesh costs a worker ten times the meshing, so it follows as a batch of its
// own once the full mesh is live (drawn meanwhile) and the edits have paused: a batch yields to
// every round started while it runs (its workers take no further chunk), and its render meshes
// are swapped in only where the surface is still the one they were reduced from. Under edits
// that never pause, a chunk whose surface has stayed live unreduced for kStarvedRounds rounds
// and kStarvedAge gets a batch of its own between rounds, on one worker, so a long battle is
// drawn reduced.
// Reduced chunks keep their open border exactly, so a reduced chunk and a full one meet without
// a crack and can go live apart.
// Rounds, batches and sample copies are recycled, so steady editing allocates nothing on the
// main thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "voxel/ChunkMesh.h"
#include "voxel/ChunkSurface.h"
#include "voxel/GridBox.h"
#include "voxel/PaddedChunk.h"
#include "voxel/Volume.h"
#include "voxel/WorkerPool.h"

namespace engine {
class TriangleBvh;
}

namespace voxel {

struct SurfaceRound;

struct SurfaceJob {
  int chunk = 0;
  SurfaceRound* round = nullptr;
  std::unique_ptr<PaddedChunk> input;  // null when the chunk is known to hold no surface
  // The intact planet's samples around the chunk, to mark the cut rock; null where no chunk it
  // reads has been written (the whole surface is the intact one).
  std::unique_ptr<PaddedChunk> pristine;
  // The samples written since the chunk's previous snapshot, when every change went through
  // MarkDirty (otherwise anything may have changed).
  GridBox changed;
  bool changeKnown = false;
  std::shared_ptr<ChunkMesh> mesh;
  std::shared_ptr<engine::TriangleBvh> collider;
};

struct SurfaceRound {
  std::uint64_t state = 0;  // the volume's change count the snapshots show
  std::uint64_t epoch = 0;  // a round from an older epoch is stale
  std::vector<SurfaceJob> jobs;
  std::atomic<int> remaining{0};
  std::atomic<bool> cancelled{false};  // the builder is going away: jobs skip their work
};

struct ReductionTask {
  int chunk = 0;
  std::uint64_t version = 0;  // the surface version the full mesh is live in
  std::uint64_t queuedAt = 0;  // rounds taken when that surface went live
  std::chrono::steady_clock::time_point queuedTime;
  std::shared_ptr<const ChunkMesh> full;
  std::shared_ptr<ChunkMesh> reduced;  // null until a worker has reduced it
};

// Taken by a batch's workers task after task until none is left or the batch is told to yield.
struct ReductionBatch {
  std::vector<ReductionTask> tasks;
  float maxError = 0.0f;
  std::atomic<std::size_t> next{0};
  std::atomic<int> running{0};      // workers not yet done with the batch
  std::atomic<bool> yield{false};   // a round waits, or the builder goes: take no further task
};

class SurfaceBuilder {
 public:
  SurfaceBuilder(const VoxelGrid& grid, WorkerPool& pool);
  // Waits for the jobs of a round in flight, which point into it.
  ~SurfaceBuilder();
  SurfaceBuilder(const SurfaceBuilder&) = delete;
  SurfaceBuilder& operator=(const SurfaceBuilder&) = delete;

  // Marks every chunk whose surface reads one of the samples.
  void MarkDirty(const GridBox& samples);
  void MarkChunkDirty(int chunk);
  void MarkAllDirty();
  bool HasDirty() const { return !dirtyList.empty(); }
  bool InFlight() const { return round != nullptr; }

  // Starts a round over the dirty chunks; only when none is in flight.
  void Dispatch(const Volume& volume, std::uint64_t state, std::uint64_t epoch);
  // The finished round, once; null while it runs.
  std::shared_ptr<SurfaceRound> TakeFinished();
  // Puts the chunks of a dropped round back into the dirty set.
  void Requeue(const SurfaceRound& dropped);
  // Notes on the job's new mesh that it differs from the mesh of id `previous`, the surface its
  // chunk showed until now, only around the samples written since, where that is known.
  void MarkChangedFrom(const SurfaceJob& job, std::uint64_t previous) const;
  // Hands a finished round back once its surfaces have been taken, for the next rounds to reuse.
  void Recycle(std::shared_ptr<SurfaceRound> finished);

  // The follow-up phase. A chunk whose full mesh went live is queued for its reduction.
  void QueueReduction(int chunk);
  // How long a live surface waits unreduced before it is reduced while edits go on: rounds and
  // time both, so quick rounds (small strikes) keep their cores and slow ones wait no longer.
  static constexpr std::uint64_t kStarvedRounds = 4;
  static constexpr std::chrono::milliseconds kStarvedAge{250};

  // Starts a batch over the queued chunks when the builder is quiet (no batch or round in
  // flight, no chunk dirty, no round taken since the last call). Called once a frame, that is
  // the frame after a hole went live if no other edit followed. While it is not quiet, a batch
  // over the starved chunks alone starts instead, on one worker, even with a round in flight.
  // `now` is the frame's time; a surface's age counts from the call before it was queued.
  void DispatchReductions(const std::vector<ChunkSurface>& surfaces,
                          std::chrono::steady_clock::time_point now = {});
  // Takes a finished batch: swaps in each render mesh whose chunk still shows the surface it was
  // reduced from (bumping its version) and lists the chunk in `reduced`; queues again what the
  // batch left undone. Returns false while the batch runs or when there is none.
  bool ApplyReductions(std::vector<ChunkSurface>& surfaces, std::vector<int>& reduced);
  // The batch in flight takes no further chunk (the pool is wanted for something more urgent).
  void YieldReductions();
  bool ReductionsPending() const { return reducing || !reduceList.empty(); }

  std::uint64_t JobsDispatched() const { return jobsDispatched; }
  std::uint64_t ReductionsSwapped() const { return reductionsSwapped; }

 private:
  bool HasNoSurface(const Volume& volume, const glm::ivec3& chunk) const;
  void QueueReductionSince(int chunk, std::uint64_t liveSince,
                           std::chrono::steady_clock::time_point liveTime);
  std::shared_ptr<SurfaceRound> FreshRound();
  std::unique_ptr<PaddedChunk> FreshInput();

  VoxelGrid grid;
  WorkerPool& pool;
  // Null samples: dirty for a reason other than written samples.
  void MarkChunkDirty(int chunk, const GridBox* samples);
  // How far, in samples, a written sample moves the surface: the cells it is a corner of, and the
  // normals of the vertices a sample further (read by central differences), and a sample more
  // to keep rounding on the safe side.
  static constexpr int kChangeReach = 3;

  std::vector<char> dirty;
  std::vector<int> dirtyList;
  std::vector<GridBox> changed;      // per chunk, see SurfaceJob::changed
  std::vector<char> changeKnown;
  std::shared_ptr<SurfaceRound> round;
  std::vector<std::shared_ptr<SurfaceRound>> spareRounds;
  std::vector<std::unique_ptr<PaddedChunk>> spareInputs;
  std::uint64_t jobsDispatched = 0;

  std::vector<char> toReduce;
  std::vector<int> reduceList;
  std::vector<std::uint64_t> queuedAt;  // per chunk, roundsTaken when its queued surface went live
  std::vector<std::chrono::steady_clock::time_point> queuedTime;  // and the time it did
  std::uint64_t roundsTaken = 0;
  std::chrono::steady_clock::time_point lastNow;  // of the latest DispatchReductions
  std::unique_ptr<ReductionBatch> batch;  // one, reused: a batch starts only once the last is taken
  bool reducing = false;                  // the batch is in flight
  bool narrowBatch = false;               // it runs on one worker, started while edits went on
  bool roundTaken = false;                // a round was taken since the last DispatchReductions
  std::uint64_t reductionsSwapped = 0;
};

}  // namespace voxel
