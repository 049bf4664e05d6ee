/*
 * Replaces the current scene's objects with those of a loaded template. LoadScene swaps at once
 * outside a frame; between the Input and EndOfFrame hooks it only stores the template in the
 * shared SceneState, and the EndOfFrame hook does the swap.
 */
#include "engine/resources/SceneManager.h"

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/resources/TemplateInstantiator.h"

namespace engine {
namespace {

struct SceneState {
  bool inFrame = false;
  std::shared_ptr<Template> pending;
  std::string pendingPath;
  std::string active;
};

SceneState& State() {
  static SceneState state;
  return state;
}

void Swap(const Template& scene, const std::string& path) {
  if (!scene.Root().components.empty()) {
    Log::Warning("Scene \"" + path + "\": the scene's root is only a container; its components are not made");
  }
  Scene::Current().UnloadNonPersistent();
  TemplateInstantiator builder(scene);
  builder.Build(nullptr, true);
  // Set before Activate, so an Awake that asks for ActiveScene gets the new path.
  State().active = path;
  builder.Activate();
}

}  // namespace

bool SceneManager::LoadScene(std::string_view path) {
  std::shared_ptr<Template> scene = Resources::Load<Template>(path);
  if (!scene) {
    Log::Error("Scene \"" + std::string(path) + "\" couldn't be loaded; the current scene stays");
    return false;
  }
  SceneState& state = State();
  if (state.inFrame) {
    // A second load in the same frame replaces the first, which is then never instantiated.
    state.pending = std::move(scene);
    state.pendingPath = std::string(path);
  } else {
    Swap(*scene, std::string(path));
  }
  return true;
}

const std::string& SceneManager::ActiveScene() { return State().active; }

void SceneManager::Install(Application& app) {
  State() = SceneState{};
  app.AddHook(FrameStage::Input, [] { State().inFrame = true; });
  app.AddHook(FrameStage::EndOfFrame, [] {
    SceneState& state = State();
    state.inFrame = false;
    if (!state.pending) return;
    // Moving it out empties pending, so the next frame does not swap again, and keeps the template
    // alive during the swap.
    const std::shared_ptr<Template> scene = std::move(state.pending);
    Swap(*scene, state.pendingPath);
  });
}

}  // namespace engine
