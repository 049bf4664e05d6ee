// The little of a navigation agent the game tools wait on: where it is heading.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

class NavMeshAgent : public engine::Component {
 public:
  glm::vec3 destination{0.0f};  // editor; world position the agent heads for, default the origin
};
