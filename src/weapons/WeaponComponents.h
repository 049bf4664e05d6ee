// Registers the battle controller and every weapon kind with their editor fields, so the scene and
// the weapon templates can name them.
#pragma once

#include "engine/resources/ComponentRegistry.h"

void RegisterBattleComponents(engine::ComponentRegistry& registry);
