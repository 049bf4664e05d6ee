#include "voxel/VolumeEditor.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "voxel/SolidCount.h"

namespace voxel {
namespace {

// The hole's wall is written as distances within this many voxels of it, on both sides: the
// mesher reads crossings and their neighbours only, so samples farther out keep their values
// (outside) or go straight to fully empty (inside).
constexpr float kWallBandVoxels = 2.5f;

// Farther inside a sphere than this, an emptying brush saturates every sample to empty.
constexpr float kSaturatedVoxels = 128.0f / kStepsPerVoxel;

bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Sample ClampSample(int v) { return static_cast<Sample>(std::clamp(v, -127, 127)); }

struct SphereBrush {
  glm::vec3 centre;  // sample space
  float radius;      // in samples
  ModifyMode mode;
  int depth;
  Sample setValue;
  int steps;

  // How far outside the sphere samples may change.
  float Reach() const {
    const float band = mode == ModifyMode::Empty ? kWallBandVoxels : 0.0f;
    const float cell =
        depth < kFinestDepth ? static_cast<float>(VoxelGrid::CellSamples(depth)) : 0.0f;
    return radius + band + cell + 1.0f;
  }

  Sample Apply(Sample q, const glm::vec3& p) const {
    const glm::vec3 d = p - centre;
    const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
    const bool inside = d2 <= radius * radius;
    switch (mode) {
      case ModifyMode::Set: return inside ? setValue : q;
      case ModifyMode::Add: return inside ? ClampSample(q - steps) : q;
      case ModifyMode::Subtract: return inside ? ClampSample(q + steps) : q;
      case ModifyMode::Empty: {
        const float distance = std::sqrt(d2);
        if (distance > radius + kWallBandVoxels) return q;
        const Sample wall = QuantizeDistance(radius - distance);
        const Sample brush = inside ? std::max<Sample>(wall, 0) : std::min<Sample>(wall, -1);
        return std::max(q, brush);
      }
    }
    return q;
  }
};

void Refuse(const std::string& why) {
  engine::Log::Warning("voxel: sphere modification ignored: " + why);
}

struct ChunkChange {
  int samples = 0;
  int solidRemoved = 0;
};

// Applies the brush to the samples of one chunk inside the box.
ChunkChange ApplyToChunk(Volume& volume, const SphereBrush& brush, const glm::ivec3& chunk,
                         const GridBox& box, GridBox& changed) {
  const VoxelGrid& grid = volume.Grid();
  const int index = grid.ChunkIndex(chunk);
  const glm::ivec3 origin = chunk * kChunkSize;
  const ChunkSamples& source = volume.Chunk(index);
  // Emptying leaves empty space as it is, so it skips a chunk of nothing else (most of what a
  // large strike's box reaches above the ground) and, in the others, every empty sample before
  // measuring its distance.
  const bool emptying = brush.mode == ModifyMode::Empty;
  if (emptying && source.IsUniform() && source.UniformValue() == kEmpty) return {};
  Sample* data = nullptr;
  const float reach = brush.Reach();
  // Deeper than this inside an emptying sphere every sample saturates to empty.
  const float core = brush.mode == ModifyMode::Empty && brush.depth == kFinestDepth
                         ? brush.radius - kWallBandVoxels
                         : -1.0f;
  ChunkChange count;
  for (int z = box.min.z; z <= box.max.z; ++z) {
    for (int y = box.min.y; y <= box.max.y; ++y) {
      int x0 = box.min.x, x1 = box.max.x;
      int core0 = 1, core1 = 0;  // empty span unless the row crosses the core
      if (brush.depth == kFinestDepth) {
        const float dy = static_cast<float>(y) - brush.centre.y;
        const float dz = static_cast<float>(z) - brush.centre.z;
        const float rest = reach * reach - dy * dy - dz * dz;
        if (rest < 0.0f) continue;
        const float half = std::sqrt(rest);
        x0 = std::max(x0, static_cast<int>(std::floor(brush.centre.x - half)));
        x1 = std::min(x1, static_cast<int>(std::ceil(brush.centre.x + half)));
        const float coreRest = core > 0.0f ? core * core - dy * dy - dz * dz : -1.0f;
        if (coreRest > 0.0f) {
          const float coreHalf = std::sqrt(coreRest);
          core0 = static_cast<int>(std::ceil(brush.centre.x - coreHalf)) + 1;
          core1 = static_cast<int>(std::floor(brush.centre.x + coreHalf)) - 1;
        }
      }
      const int rowIndex = ChunkSamples::Index(0, y - origin.y, z - origin.z);
      const int rowStart = rowIndex - origin.x;
      int changedFirst = INT_MAX, changedLast = INT_MIN;
      // The row is as it was until its first change: its rock is counted then and once more
      // after it, a whole row at a time rather than sample by sample.
      int solidBefore = 0;
      for (int x = x0; x <= x1; ++x) {
        const int i = rowStart + x;
        const Sample before = data ? data[i] : source.Get(x - origin.x, y - origin.y, z - origin.z);
        if (emptying && before == kEmpty) continue;
        const Sample after =
            x >= core0 && x <= core1
                ? kEmpty
                : brush.Apply(before, brush.depth == kFinestDepth
                                          ? glm::vec3(x, y, z)
                                          : VoxelGrid::CellCentre({x, y, z}, brush.depth));
        if (after == before) continue;
        if (!data) data = volume.WritableChunk(index);
        if (changedFirst == INT_MAX) {
          changedFirst = x;
          solidBefore = CountSolidRow(data + rowIndex);
        }
        data[i] = after;
        changedLast = x;
        ++count.samples;
      }
      if (changedFirst <= changedLast) {
        count.solidRemoved += solidBefore - CountSolidRow(data + rowIndex);
        changed.Add({changedFirst, y, z});
        changed.Add({changedLast, y, z});
      }
    }
  }
  return count;
}

}  // namespace

bool VolumeEditor::Validate(const SphereEdit& edit) {
  if (!Finite(edit.centre)) {
    Refuse("centre is not finite");
    return false;
  }
  if (!std::isfinite(edit.radius) || edit.radius <= 0.0f) {
    Refuse("radius must be finite and above zero (got " + std::to_string(edit.radius) + ")");
    return false;
  }
  const glm::quat& q = edit.rotation;
  if (!std::isfinite(q.w) || !Finite(glm::vec3(q.x, q.y, q.z))) {
    Refuse("rotation is not finite");
    return false;
  }
  if (!VoxelGrid::IsValidDepth(edit.depth)) {
    Refuse("depth must be 0.." + std::to_string(kFinestDepth) + " (got " +
           std::to_string(edit.depth) + ")");
    return false;
  }
  if (edit.dimension != 0) {
    Refuse("dimension must be 0 (got " + std::to_string(edit.dimension) + ")");
    return false;
  }
  if (edit.mode != ModifyMode::Empty && !std::isfinite(edit.value)) {
    Refuse("value is not finite");
    return false;
  }
  return true;
}

EditResult VolumeEditor::ApplySphere(Volume& volume, const SphereEdit& edit) {
  EditResult result;
  ApplySphere(volume, edit, result);
  return result;
}

void VolumeEditor::ApplySphere(Volume& volume, const SphereEdit& edit, EditResult& result) {
  result.accepted = false;
  result.samplesChanged = 0;
  result.solidRemoved = 0;
  result.changed = GridBox{};
  result.changedParts.clear();
  if (!Validate(edit)) return;
  result.accepted = true;
  const VoxelGrid& grid = volume.Grid();
  const float steps =
      std::isfinite(edit.value) ? std::clamp(edit.value * kStepsPerVoxel, -254.0f, 254.0f) : 0.0f;
  // A sphere this large covers every sample of the grid from any centre inside it exactly as a
  // larger one would; bounding it keeps every distance below (and its int casts) within range.
  const glm::vec3 counts(grid.SampleCounts());
  const float largest = std::sqrt(glm::dot(counts, counts)) + kSaturatedVoxels;
  float radius = edit.radius / grid.VoxelSize();
  if (!(radius <= largest)) {
    engine::Log::Warning("voxel: sphere radius " + std::to_string(edit.radius) +
                         " reaches past the whole volume; it is cut to " +
                         std::to_string(largest * grid.VoxelSize()));
    radius = largest;
  }
  const SphereBrush brush{grid.ToSampleSpace(edit.centre), radius, edit.mode, edit.depth,
                          QuantizeDistance(edit.value), static_cast<int>(std::lround(steps))};
  const float reach = brush.Reach();
  if (!std::isfinite(reach)) return;
  const GridBox editable = grid.EditableSamples();
  const glm::vec3 lo = glm::max(glm::floor(brush.centre - reach), glm::vec3(editable.min));
  const glm::vec3 hi = glm::min(glm::ceil(brush.centre + reach), glm::vec3(editable.max));
  if (glm::any(glm::greaterThan(lo, hi))) return;
  const GridBox box{glm::ivec3(lo), glm::ivec3(hi)};
  const glm::ivec3 firstChunk = box.min / kChunkSize, lastChunk = box.max / kChunkSize;
  for (int cz = firstChunk.z; cz <= lastChunk.z; ++cz) {
    for (int cy = firstChunk.y; cy <= lastChunk.y; ++cy) {
      for (int cx = firstChunk.x; cx <= lastChunk.x; ++cx) {
        const glm::ivec3 chunk(cx, cy, cz);
        const GridBox part = box.Intersect(grid.ChunkSampleBox(chunk));
        GridBox changed;
        const ChunkChange n = ApplyToChunk(volume, brush, chunk, part, changed);
        if (n.samples == 0) continue;
        const int index = grid.ChunkIndex(chunk);
        volume.NoteChanged(index, changed);
        volume.NoteSolidRemoved(n.solidRemoved);
        volume.CompactChunk(index);
        result.samplesChanged += n.samples;
        result.solidRemoved += n.solidRemoved;
        result.changed.Add(changed);
        result.changedParts.push_back(changed);
      }
    }
  }
}

}  // namespace voxel
