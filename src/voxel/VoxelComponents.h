// Registers the voxel components and their editor fields, so templates can name them.
#pragma once

#include "engine/resources/ComponentRegistry.h"

namespace voxel {

void RegisterVoxelComponents(engine::ComponentRegistry& registry);

}  // namespace voxel
