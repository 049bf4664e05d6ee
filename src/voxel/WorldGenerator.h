// Generates the intact planet: a sphere whose surface is raised by ridged mountains, lowered by
// valleys, pitted by craters and swelled in belts of latitude, all from seeded noise, so the same settings give the same
// samples bit for bit. Const and thread-safe: chunks can be generated on workers.
#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "voxel/ChunkSamples.h"
#include "voxel/GradientNoise.h"
#include "voxel/VoxelGrid.h"
#include "voxel/WorldSettings.h"

namespace voxel {

class WorldGenerator {
 public:
  WorldGenerator(const VoxelGrid& grid, const WorldSettings& settings);

  const WorldSettings& Settings() const { return settings; }
  // Height of the surface above the base sphere along a unit direction, in world units.
  float Height(const glm::vec3& direction) const;
  float MinHeight() const;
  float MaxHeight() const;

  ChunkSamples GenerateChunk(const glm::ivec3& chunk) const;

 private:
  struct Crater {
    glm::vec3 direction;
    float chord;     // chord length of the crater's radius on the unit sphere
    float reachDot;  // directions with a smaller dot product are untouched
    float depth;
  };

  float Mountains(const glm::vec3& direction) const;
  float Valleys(const glm::vec3& direction) const;
  float Craters(const glm::vec3& direction) const;
  float Bands(const glm::vec3& direction) const;
  bool IsUniform(const glm::ivec3& chunk, Sample& value) const;

  VoxelGrid grid;
  WorldSettings settings;
  GradientNoise ridges;
  GradientNoise ranges;
  GradientNoise valleys;
  std::vector<Crater> craters;
};

}  // namespace voxel
