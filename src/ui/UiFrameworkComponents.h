// Registers the UI framework's component classes (their editor fields and child-bound fields) and
// its animator state behaviours, so templates and animator controllers can name them.
#pragma once

#include <functional>
#include <string_view>

#include "engine/anim/AnimatorController.h"
#include "engine/resources/ComponentRegistry.h"

void RegisterUiFrameworkComponents(engine::ComponentRegistry& registry);

// Hands each state behaviour's factory, under its class name, to `add`.
void RegisterUiBehaviours(const std::function<void(std::string_view name, engine::BehaviourFactory factory)>& add);
