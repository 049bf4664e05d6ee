// The colour a material gives a surface on the whole: its colour times the mean of its main
// texture (read on a coarse grid of texels), for things that take a surface's colour without
// drawing its texture, such as the debris a strike throws out of it.
#pragma once

#include <glm/vec3.hpp>

namespace engine {

class Material;

class MaterialTint {
 public:
  static glm::vec3 Of(const Material& material);
};

}  // namespace engine
