/*
 * One call fills the given registry: four classes are registered here directly, and the planet,
 * camera and tool, UI framework and battle groups add their own through their functions. UI
 * behaviours go elsewhere, to the shared StateBehaviourRegistry.
 */
#include "game/GameComponents.h"

#include <string>

#include "engine/anim/StateBehaviourRegistry.h"
#include "game/GameManager.h"
#include "game/PlanetComponents.h"
#include "sdk/TavoSdkUtil.h"
#include "ui/UiFrameworkComponents.h"
#include "util/AutoDeSpawn.h"
#include "util/PoolItem.h"
#include "util/UtilComponents.h"
#include "weapons/WeaponComponents.h"

void RegisterGameComponents(engine::ComponentRegistry& registry) {
  registry.Register<AutoDeSpawn>("AutoDeSpawn").Field("time", &AutoDeSpawn::time);
  registry.Register<PoolItem>("PoolItem");
  registry.Register<TavoSdkUtil>("TavoSdkUtil");
  // The quoted names are what templates refer to, so changing one breaks the templates using it;
  // the member pointer says where the value goes.
  registry.Register<GameManager>("GameManager")
      .Field("cameraCtl", &GameManager::cameraCtl)
      .Field("battleManager", &GameManager::battleManager)
      .Field("uiRoot", &GameManager::uiRoot)
      .Field("startImage", &GameManager::startImage)
      .Field("popupRoot", &GameManager::popupRoot)
      .Field("loadingView", &GameManager::loadingView)
      .Field("soundSource", &GameManager::soundSource)
      .Field("reflection", &GameManager::reflection);
  RegisterPlanetComponents(registry);
  RegisterCameraAndToolComponents(registry);
  RegisterUiFrameworkComponents(registry);
  RegisterBattleComponents(registry);
  // Adapts the callback's arguments to the other registry, copying the name into a string of its
  // own.
  RegisterUiBehaviours([](std::string_view name, engine::BehaviourFactory factory) {
    engine::StateBehaviourRegistry::Instance().Register(std::string(name), std::move(factory));
  });
}
