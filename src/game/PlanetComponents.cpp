/*
 * Registers the voxel components, then HeavenlyBodyEntity with its editor members.
 */
#include "game/PlanetComponents.h"

#include "game/HeavenlyBodyEntity.h"
#include "voxel/VoxelComponents.h"

void RegisterPlanetComponents(engine::ComponentRegistry& registry) {
  voxel::RegisterVoxelComponents(registry);
  // The quoted names are separate from the C++ ones: renaming a member needs no new string, but a
  // mode added to ModifyMode needs its own pair here to be selectable by name.
  registry.Register<HeavenlyBodyEntity>("HeavenlyBodyEntity")
      .Field("voxelGenerator", &HeavenlyBodyEntity::voxelGenerator)
      .Field("_worldGenerator", &HeavenlyBodyEntity::_worldGenerator)
      .Field("_gpuV2", &HeavenlyBodyEntity::_gpuV2)
      .Enum("VoxelModifyMode", &HeavenlyBodyEntity::VoxelModifyMode,
            {{"Set", voxel::ModifyMode::Set},
             {"Add", voxel::ModifyMode::Add},
             {"Subtract", voxel::ModifyMode::Subtract},
             {"Empty", voxel::ModifyMode::Empty}});
}
