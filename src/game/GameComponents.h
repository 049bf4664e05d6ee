// Registers the game's component classes and their editor fields, so templates can name them.
#pragma once

#include "engine/resources/ComponentRegistry.h"

void RegisterGameComponents(engine::ComponentRegistry& registry);
