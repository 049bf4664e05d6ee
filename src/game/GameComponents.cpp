#include "game/GameComponents.h"

#include "util/AutoDeSpawn.h"
#include "util/PoolItem.h"

void RegisterGameComponents(engine::ComponentRegistry& registry) {
  registry.Register<AutoDeSpawn>("AutoDeSpawn").Field("time", &AutoDeSpawn::time);
  registry.Register<PoolItem>("PoolItem");
}
