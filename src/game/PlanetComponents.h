// Registers the planet's component classes (the voxel components and HeavenlyBodyEntity), so the
// planet template "Prefab/HeavenlyBody/HeavenlyBody" can be loaded.
#pragma once

#include "engine/resources/ComponentRegistry.h"

void RegisterPlanetComponents(engine::ComponentRegistry& registry);
