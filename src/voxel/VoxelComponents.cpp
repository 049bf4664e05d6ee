/*
 * Binds the voxel component types to the names templates use for them and their fields.
 * RegisterVoxelComponents is the single entry point and leaves the generator to a file-local
 * helper. Plain members are bound directly, values that need converting or sit in a nested struct
 * go through setter lambdas, and the surface material goes through the builder's setter so that
 * the volume receives it too.
 */
#include "voxel/VoxelComponents.h"

#include <cmath>
#include <cstdint>
#include <glm/vec3.hpp>

#include "voxel/VoxelModifier.h"
#include "voxel/VoxelSurfaceBuilder.h"
#include "voxel/VoxelSurfaceCollider.h"
#include "voxel/VoxelVolume.h"
#include "voxel/VoxelWorldGenerator.h"

namespace voxel {
namespace {

// Whole chunk counts from the template's numbers; what is not a finite count becomes 0, which
// the volume refuses with a warning.
glm::ivec3 ChunkCounts(const glm::vec3& counts) {
  glm::ivec3 out(0);
  for (int a = 0; a < 3; ++a) {
    // Fractions are cut off, so 8.9 gives 8, while 0.5 and 1025 leave the axis at 0. The range
    // test must precede the cast, since converting a float that int cannot hold is undefined. The
    // volume applies its own tighter limit of 32 per axis.
    if (std::isfinite(counts[a]) && counts[a] >= 1.0f && counts[a] <= 1024.0f) out[a] = static_cast<int>(counts[a]);
  }
  return out;
}

void RegisterWorldGenerator(engine::ComponentRegistry& registry) {
  using G = VoxelWorldGenerator;
  // The seed arrives signed and wraps modulo 2^32, so -1 becomes 4294967295. These setters only
  // store values; the planet sees them when ReInitAndApply runs.
  registry.Register<G>("VoxelWorldGenerator")
      .Property<int>("seed", [](G& g, int seed) { g.settings.seed = static_cast<std::uint32_t>(seed); })
      .Property<float>("radius", [](G& g, float v) { g.settings.radius = v; })
      .Property<float>("mountainHeight", [](G& g, float v) { g.settings.mountainHeight = v; })
      .Property<float>("mountainScale", [](G& g, float v) { g.settings.mountainScale = v; })
      .Property<float>("valleyDepth", [](G& g, float v) { g.settings.valleyDepth = v; })
      .Property<float>("valleyScale", [](G& g, float v) { g.settings.valleyScale = v; })
      .Property<int>("craterCount", [](G& g, int v) { g.settings.craterCount = v; })
      .Property<float>("craterRadius", [](G& g, float v) { g.settings.craterRadius = v; })
      .Property<float>("craterDepth", [](G& g, float v) { g.settings.craterDepth = v; })
      .Property<float>("bandHeight", [](G& g, float v) { g.settings.bandHeight = v; })
      .Property<float>("bandCount", [](G& g, float v) { g.settings.bandCount = v; })
      .Field("volume", &G::volume);
}

}  // namespace

void RegisterVoxelComponents(engine::ComponentRegistry& registry) {
  // The volume reads these three once, in MakeVolume, so they must be set before its first use.
  registry.Register<VoxelVolume>("VoxelVolume")
      .Property<glm::vec3>("chunkCounts", [](VoxelVolume& v, glm::vec3 c) { v.chunkCounts = ChunkCounts(c); })
      .Field("voxelSize", &VoxelVolume::voxelSize)
      .Field("workerCount", &VoxelVolume::workerCount);
  registry.Register<VoxelSurfaceCollider>("VoxelSurfaceCollider");
  RegisterWorldGenerator(registry);
  registry.Register<VoxelSurfaceBuilder>("VoxelSurfaceBuilder")
      .Field("surfaceMaterial", &VoxelSurfaceBuilder::SetSurfaceMaterial)
      .Field("reduceRenderMesh", &VoxelSurfaceBuilder::reduceRenderMesh)
      .Field("volume", &VoxelSurfaceBuilder::volume);
  registry.Register<VoxelModifier>("VoxelModifier")
      .Enum("mode", &VoxelModifier::mode,
            {{"Set", ModifyMode::Set}, {"Add", ModifyMode::Add}, {"Subtract", ModifyMode::Subtract},
             {"Empty", ModifyMode::Empty}})
      .Enum("shape", &VoxelModifier::shape, {{"SingleVoxel", VoxelShape::SingleVoxel}, {"Sphere", VoxelShape::Sphere}})
      .Field("depth", &VoxelModifier::depth)
      .Field("volume", &VoxelModifier::volume);
}

}  // namespace voxel
