// The scene's directional light: shines along its object's +Z. The first enabled light lights
// every lit surface; its ambient colour fills the shadowed side, and a soft fill from the
// camera (fillIntensity) lights whatever faces the viewer where the light does not reach, so
// the night side of the planet and its craters stay readable. Without a light the renderer
// uses a soft default from the upper left.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Light : public Component {
 public:
  glm::vec3 color{1.0f, 0.97f, 0.92f};   // default warm white
  float intensity = 1.0f;                // default 1
  glm::vec3 ambientColor{0.16f, 0.17f, 0.22f};  // default dim blue-grey
  float fillIntensity = kDefaultFill;    // default 0.45, of the light's colour

  static constexpr float kDefaultFill = 0.45f;

  // The first enabled light, or null.
  static Light* Main();
  glm::vec3 Direction() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
