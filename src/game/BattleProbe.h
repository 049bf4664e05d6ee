// What tools and benches that drive a battle from outside ask of the running game: the planet
// under a screen point, whether the planet is loaded and idle, and how large it looks.
#pragma once

#include <glm/vec2.hpp>

#include "engine/physics/RaycastHit.h"

namespace voxel {
class VoxelVolume;
}

class BattleProbe {
 public:
  // The planet's surface under a screen point, as the battle controller would find it.
  static bool CastFromScreen(glm::vec2 screen, engine::RaycastHit& hit);
  // The current planet's voxel volume, or null.
  static voxel::VoxelVolume* PlanetVolume();
  // The planet is under the screen point, its loading cover is gone and no rebuild is pending.
  static bool PlanetLoaded(glm::vec2 screenCentre);
  // Pixels from the screen point to the planet's rim along the screen's x axis, at most `limit`.
  static float DiscRadius(glm::vec2 screenCentre, float limit);
};
