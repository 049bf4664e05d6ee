/*
 * Looks everything up through GameManager::Instance on each call and keeps no state of its own. A
 * missing manager, camera, battle or planet gives false or null, and therefore a radius of 0.
 * PlanetLoaded and DiscRadius both rely on CastFromScreen, which tests the planet's layer alone.
 */
#include "game/BattleProbe.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/resources/Layers.h"
#include "game/BattleManager.h"
#include "game/CameraCtl.h"
#include "game/GameManager.h"
#include "game/HeavenlyBodyEntity.h"
#include "voxel/VoxelVolume.h"

namespace {

constexpr float kRayLength = 1000.0f;
constexpr float kRimStep = 4.0f;  // pixels

}  // namespace

bool BattleProbe::CastFromScreen(glm::vec2 screen, engine::RaycastHit& hit) {
  const CameraCtl* cameraCtl = GameManager::Instance ? GameManager::Instance->CameraCtl() : nullptr;
  const engine::Camera* camera = cameraCtl ? cameraCtl->Camera() : nullptr;
  if (!camera) return false;
  return engine::Physics::Raycast(camera->ScreenPointToRay(glm::vec3(screen, 0.0f)), kRayLength,
                                  engine::Layers::Mask(engine::Layers::kHeavenlyBody), hit);
}

voxel::VoxelVolume* BattleProbe::PlanetVolume() {
  const BattleManager* battle = GameManager::Instance ? GameManager::Instance->BattleManager() : nullptr;
  const HeavenlyBodyEntity* planet = battle ? battle->HeavenlyBodyEntity() : nullptr;
  return planet ? planet->voxelGenerator.Get() : nullptr;
}

bool BattleProbe::PlanetLoaded(glm::vec2 screenCentre) {
  voxel::VoxelVolume* volume = PlanetVolume();
  if (!volume) return false;
  // Needs no null check on Instance: PlanetVolume could not have returned a volume without it.
  const engine::Transform* cover = GameManager::Instance->LoadingView();
  if (cover && cover->gameObject->ActiveInHierarchy()) return false;
  engine::RaycastHit hit;
  // The busy test comes first, so no ray is cast during a rebuild.
  return !volume->Volume().IsBusy() && CastFromScreen(screenCentre, hit);
}

float BattleProbe::DiscRadius(glm::vec2 screenCentre, float limit) {
  engine::RaycastHit hit;
  // Each step is tested before it is added: hits at 4 and 8 pixels and a miss at 12 give 8.
  float radius = 0.0f;
  while (radius < limit && CastFromScreen(screenCentre + glm::vec2(radius + kRimStep, 0.0f), hit)) radius += kRimStep;
  return radius;
}
