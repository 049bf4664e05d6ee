// Registers the camera controls, texture scrollers and the navigation agent stand-in with their
// editor fields, so templates can name them.
#pragma once

#include "engine/resources/ComponentRegistry.h"

void RegisterCameraAndToolComponents(engine::ComponentRegistry& registry);
