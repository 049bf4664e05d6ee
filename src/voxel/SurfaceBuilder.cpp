#include "voxel/SurfaceBuilder.h"

#include <algorithm>
#include <utility>

#include "engine/physics/TriangleBvh.h"
#include "voxel/ChunkMesher.h"
#include "voxel/ChunkReducer.h"

namespace voxel {
namespace {

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Chunk c reads samples 32c - 1 .. 32c + 33 (cells, plus one more for normals).
constexpr int kReadsBefore = PaddedChunk::kBefore;
constexpr int kReadsAfter = PaddedChunk::kSize - PaddedChunk::kBefore - 1;

// Sample copies kept for reuse: enough for the rounds of steady play, not for a whole regeneration
// (each is ~43 KB).
constexpr std::size_t kSpareInputs = 64;

void RunJob(SurfaceJob& job, const VoxelGrid& grid) {
  if (job.round->cancelled.load(std::memory_order_relaxed)) return;
  auto mesh = std::make_shared<ChunkMesh>();
  ChunkMesher::Build(*job.input, job.pristine.get(), grid, *mesh);
  if (mesh->Empty()) return;
  mesh->MarkChanged();  // measures the bounds here rather than on the main thread
  auto collider = std::make_shared<engine::TriangleBvh>();
  collider->Build(mesh->positions, mesh->indices);
  job.mesh = std::move(mesh);
  job.collider = std::move(collider);
}

// One of a batch's workers: reduces task after task; a yield stops it between two chunks.
void DrainReductions(ReductionBatch& batch) {
  while (!batch.yield.load(std::memory_order_relaxed)) {
    const std::size_t i = batch.next.fetch_add(1, std::memory_order_relaxed);
    if (i >= batch.tasks.size()) break;
    ReductionTask& task = batch.tasks[i];
    auto reduced = std::make_shared<ChunkMesh>();
    ChunkReducer::Build(*task.full, batch.maxError, *reduced);
    reduced->reducedFrom = task.full->Id();
    reduced->MarkChanged();
    task.reduced = std::move(reduced);
  }
  batch.running.fetch_sub(1, std::memory_order_acq_rel);
}

}  // namespace

SurfaceBuilder::SurfaceBuilder(const VoxelGrid& g, WorkerPool& p)
    : grid(g), pool(p), dirty(g.ChunkCount(), 0), changed(g.ChunkCount()), changeKnown(g.ChunkCount(), 0),
      toReduce(g.ChunkCount(), 0), queuedAt(g.ChunkCount(), 0), queuedTime(g.ChunkCount()),
      batch(std::make_unique<ReductionBatch>()) {
  // Every chunk at most once in each: queueing and batching never grow them later.
  reduceList.reserve(g.ChunkCount());
  batch->tasks.reserve(g.ChunkCount());
  batch->maxError = ChunkReducer::kMaxErrorVoxels * grid.VoxelSize();
}

SurfaceBuilder::~SurfaceBuilder() {
  if (!round && !reducing) return;
  if (round) round->cancelled.store(true, std::memory_order_relaxed);
  batch->yield.store(true, std::memory_order_relaxed);
  pool.WaitIdle();
}

void SurfaceBuilder::MarkDirty(const GridBox& samples) {
  if (samples.Empty()) return;
  const glm::ivec3 last = grid.ChunkCounts() - 1;
  glm::ivec3 lo, hi;
  for (int a = 0; a < 3; ++a) {
    lo[a] = std::max(0, -FloorDiv(-(samples.min[a] - kReadsAfter), kChunkSize));
    hi[a] = std::min(last[a], FloorDiv(samples.max[a] + kReadsBefore, kChunkSize));
  }
  for (int z = lo.z; z <= hi.z; ++z) {
    for (int y = lo.y; y <= hi.y; ++y) {
      for (int x = lo.x; x <= hi.x; ++x) MarkChunkDirty(grid.ChunkIndex({x, y, z}), &samples);
    }
  }
}

void SurfaceBuilder::MarkChunkDirty(int chunk) { MarkChunkDirty(chunk, nullptr); }

void SurfaceBuilder::MarkChunkDirty(int chunk, const GridBox* samples) {
  if (samples) {
    changed[chunk].Add(*samples);
  } else {
    changeKnown[chunk] = 0;
  }
  if (dirty[chunk]) return;
  dirty[chunk] = 1;
  dirtyList.push_back(chunk);
}

void SurfaceBuilder::MarkAllDirty() {
  for (int i = 0; i < grid.ChunkCount(); ++i) MarkChunkDirty(i);
}

bool SurfaceBuilder::HasNoSurface(const Volume& volume, const glm::ivec3& chunk) const {
  bool solid = false, empty = false;
  for (int z = -1; z <= 1; ++z) {
    for (int y = -1; y <= 1; ++y) {
      for (int x = -1; x <= 1; ++x) {
        const glm::ivec3 n = chunk + glm::ivec3(x, y, z);
        const ChunkSamples::Signs signs = grid.ContainsChunk(n)
                                              ? volume.Chunk(grid.ChunkIndex(n)).SignSummary()
                                              : ChunkSamples::Signs::AllEmpty;
        if (signs == ChunkSamples::Signs::Mixed) return false;
        solid |= signs == ChunkSamples::Signs::AllSolid;
        empty |= signs == ChunkSamples::Signs::AllEmpty;
      }
    }
  }
  return !(solid && empty);
}

void SurfaceBuilder::Dispatch(const Volume& volume, std::uint64_t state, std::uint64_t epoch) {
  if (round || dirtyList.empty()) return;
  // The round's jobs queue behind the batch's workers; they finish their chunk and let it pass.
  YieldReductions();
  std::shared_ptr<SurfaceRound> next = FreshRound();
  next->state = state;
  next->epoch = epoch;
  std::sort(dirtyList.begin(), dirtyList.end());
  next->jobs.resize(dirtyList.size());
  int work = 0;
  for (std::size_t i = 0; i < dirtyList.size(); ++i) {
    SurfaceJob& job = next->jobs[i];
    job.chunk = dirtyList[i];
    job.round = next.get();
    dirty[job.chunk] = 0;
    job.changed = std::exchange(changed[job.chunk], GridBox{});
    job.changeKnown = std::exchange(changeKnown[job.chunk], 1) != 0;
    const glm::ivec3 coord = grid.ChunkCoord(job.chunk);
    if (HasNoSurface(volume, coord)) continue;
    job.input = FreshInput();
    volume.CopyPadded(coord, *job.input);
    if (volume.NeighbourhoodModified(coord)) {
      job.pristine = FreshInput();
      volume.CopyPaddedPristine(coord, *job.pristine);
    }
    ++work;
  }
  dirtyList.clear();
  next->remaining.store(work, std::memory_order_relaxed);
  round = next;
  // Two plain pointers, so the pool stores the job without allocating; the round outlives its
  // jobs (it is only recycled once finished, and the destructor waits for one in flight).
  const VoxelGrid* jobGrid = &grid;
  for (SurfaceJob& job : next->jobs) {
    if (!job.input) continue;
    ++jobsDispatched;
    pool.Submit([target = &job, jobGrid] {
      RunJob(*target, *jobGrid);
      target->round->remaining.fetch_sub(1, std::memory_order_acq_rel);
    });
  }
}

std::shared_ptr<SurfaceRound> SurfaceBuilder::FreshRound() {
  if (spareRounds.empty()) return std::make_shared<SurfaceRound>();
  std::shared_ptr<SurfaceRound> reused = std::move(spareRounds.back());
  spareRounds.pop_back();
  return reused;
}

std::unique_ptr<PaddedChunk> SurfaceBuilder::FreshInput() {
  if (spareInputs.empty()) return std::make_unique<PaddedChunk>();
  std::unique_ptr<PaddedChunk> reused = std::move(spareInputs.back());
  spareInputs.pop_back();
  return reused;
}

void SurfaceBuilder::Recycle(std::shared_ptr<SurfaceRound> finished) {
  // Still shared (a caller kept it): let it go rather than reuse what someone reads.
  if (!finished || finished.use_count() != 1) return;
  for (SurfaceJob& job : finished->jobs) {
    if (job.input && spareInputs.size() < kSpareInputs) spareInputs.push_back(std::move(job.input));
    if (job.pristine && spareInputs.size() < kSpareInputs) spareInputs.push_back(std::move(job.pristine));
    job = SurfaceJob{};
  }
  finished->jobs.clear();
  finished->cancelled.store(false, std::memory_order_relaxed);
  spareRounds.push_back(std::move(finished));
}

std::shared_ptr<SurfaceRound> SurfaceBuilder::TakeFinished() {
  if (!round || round->remaining.load(std::memory_order_acquire) != 0) return nullptr;
  roundTaken = true;
  ++roundsTaken;
  return std::exchange(round, nullptr);
}

void SurfaceBuilder::Requeue(const SurfaceRound& dropped) {
  for (const SurfaceJob& job : dropped.jobs) MarkChunkDirty(job.chunk, job.changeKnown ? &job.changed : nullptr);
}

void SurfaceBuilder::MarkChangedFrom(const SurfaceJob& job, std::uint64_t previous) const {
  if (!job.mesh || !job.changeKnown || job.changed.Empty()) return;
  job.mesh->changedFrom = previous;
  job.mesh->changedMin = grid.FromSampleSpace(glm::vec3(job.changed.min - kChangeReach));
  job.mesh->changedMax = grid.FromSampleSpace(glm::vec3(job.changed.max + kChangeReach));
}

void SurfaceBuilder::QueueReduction(int chunk) { QueueReductionSince(chunk, roundsTaken, lastNow); }

// A chunk queued again keeps the age of the surface it shows, so a newer surface starts afresh.
void SurfaceBuilder::QueueReductionSince(int chunk, std::uint64_t liveSince,
                                         std::chrono::steady_clock::time_point liveTime) {
  queuedAt[chunk] = liveSince;
  queuedTime[chunk] = liveTime;
  if (toReduce[chunk]) return;
  toReduce[chunk] = 1;
  reduceList.push_back(chunk);
}

void SurfaceBuilder::DispatchReductions(const std::vector<ChunkSurface>& surfaces,
                                        std::chrono::steady_clock::time_point now) {
  lastNow = now;
  // Edits that follow one another call after call keep the batch waiting: it would compete with
  // them for the cores, and what it reduced would soon be rebuilt. Only what has waited for
  // several rounds and a while goes ahead then, so edits that never pause still leave the planet reduced.
  const bool quiet = !round && dirtyList.empty() && !roundTaken;
  roundTaken = false;
  if (reducing) {
    // Once the edits pause, the rest of a one-worker batch goes to a batch on every worker.
    if (quiet && narrowBatch) YieldReductions();
    return;
  }
  if (reduceList.empty()) return;
  const auto starved = [this, now](int chunk) {
    return roundsTaken - queuedAt[chunk] >= kStarvedRounds &&
           now - queuedTime[chunk] >= kStarvedAge;
  };
  if (!quiet && std::none_of(reduceList.begin(), reduceList.end(), starved)) return;
  std::sort(reduceList.begin(), reduceList.end());
  batch->tasks.clear();
  std::size_t kept = 0;
  for (int chunk : reduceList) {
    if (!quiet && !starved(chunk)) {
      reduceList[kept++] = chunk;
      continue;
    }
    toReduce[chunk] = 0;
    const ChunkSurface& live = surfaces[chunk];
    if (!live.mesh) continue;
    ReductionTask& task = batch->tasks.emplace_back();
    task.chunk = chunk;
    task.version = live.version;
    task.queuedAt = queuedAt[chunk];
    task.queuedTime = queuedTime[chunk];
    task.full = live.mesh;
  }
  reduceList.resize(kept);
  if (batch->tasks.empty()) return;
  batch->next.store(0, std::memory_order_relaxed);
  batch->yield.store(false, std::memory_order_relaxed);
  // Between rounds one worker reduces: the rounds keep the others, strikes still go live soon.
  const int workers = quiet ? std::max(1, pool.WorkerCount()) : 1;
  batch->running.store(workers, std::memory_order_relaxed);
  reducing = true;
  narrowBatch = !quiet;
  for (int i = 0; i < workers; ++i) pool.Submit([target = batch.get()] { DrainReductions(*target); });
}

void SurfaceBuilder::YieldReductions() {
  if (reducing) batch->yield.store(true, std::memory_order_relaxed);
}

bool SurfaceBuilder::ApplyReductions(std::vector<ChunkSurface>& surfaces, std::vector<int>& reduced) {
  if (!reducing || batch->running.load(std::memory_order_acquire) != 0) return false;
  reducing = false;
  for (ReductionTask& task : batch->tasks) {
    ChunkSurface& live = surfaces[task.chunk];
    // A newer surface went live meanwhile; it was queued for its own reduction when it did.
    if (live.version == task.version) {
      if (task.reduced) {
        live.renderMesh = std::move(task.reduced);
        ++live.version;
        reduced.push_back(task.chunk);
        ++reductionsSwapped;
      } else {
        QueueReductionSince(task.chunk, task.queuedAt, task.queuedTime);
      }
    }
    task = ReductionTask{};
  }
  batch->tasks.clear();
  return true;
}

}  // namespace voxel
