// Rebuilds the surfaces of changed chunks on a worker pool, one round at a time. A round takes
// every chunk dirty at its start: the main thread copies each chunk's padded samples, a worker
// builds mesh, reduced render mesh and collider from that copy alone, and the finished round is handed back whole
// so that all its chunks go live in the same frame (neighbours never disagree at a border).
// A chunk that changes again while a round runs is simply dirty for the next round.
// Rounds and sample copies are recycled, so steady editing allocates nothing on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "voxel/ChunkMesh.h"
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
  std::shared_ptr<ChunkMesh> mesh;
  std::shared_ptr<ChunkMesh> renderMesh;
  std::shared_ptr<engine::TriangleBvh> collider;
};

struct SurfaceRound {
  std::uint64_t state = 0;  // the volume's change count the snapshots show
  std::uint64_t epoch = 0;  // a round from an older epoch is stale
  std::vector<SurfaceJob> jobs;
  std::atomic<int> remaining{0};
  std::atomic<bool> cancelled{false};  // the builder is going away: jobs skip their work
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
  // Hands a finished round back once its surfaces have been taken, for the next rounds to reuse.
  void Recycle(std::shared_ptr<SurfaceRound> finished);

  std::uint64_t JobsDispatched() const { return jobsDispatched; }

 private:
  bool HasNoSurface(const Volume& volume, const glm::ivec3& chunk) const;
  std::shared_ptr<SurfaceRound> FreshRound();
  std::unique_ptr<PaddedChunk> FreshInput();

  VoxelGrid grid;
  WorkerPool& pool;
  std::vector<char> dirty;
  std::vector<int> dirtyList;
  std::shared_ptr<SurfaceRound> round;
  std::vector<std::shared_ptr<SurfaceRound>> spareRounds;
  std::vector<std::unique_ptr<PaddedChunk>> spareInputs;
  std::uint64_t jobsDispatched = 0;
};

}  // namespace voxel
