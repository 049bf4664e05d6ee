// Turns a ParticleBurst's live particles into camera-facing quads, each tinted by its colour
// over life and sized by its size over life.
#pragma once

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/ParticleBurst.h"

namespace engine {

class ParticleGeometry {
 public:
  // `right` and `up` are the camera's world axes.
  static void Append(const ParticleBurst& burst, const glm::vec3& right, const glm::vec3& up, Mesh& mesh);
};

}  // namespace engine
