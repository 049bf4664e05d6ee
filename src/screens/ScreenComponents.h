// Registers the game screens and their list items (their editor values and child-bound
// widgets), so templates can name them and the view manager can find their templates.
#pragma once

#include "engine/resources/ComponentRegistry.h"

void RegisterScreenComponents(engine::ComponentRegistry& registry);
