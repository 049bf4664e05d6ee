// What debris falls back onto: a centre that pulls it, a radius beyond which there is no rock (so
// most of a fragment's flight needs no rock query), and whether a point lies inside the rock.
#pragma once

#include <glm/vec3.hpp>

namespace engine {

class DebrisGround {
 public:
  virtual ~DebrisGround() = default;
  virtual glm::vec3 Centre() const = 0;
  virtual float OuterRadius() const = 0;
  // Called often (every moving fragment near the surface, every frame): keep it a lookup.
  virtual bool IsInside(const glm::vec3& point) const = 0;
};

}  // namespace engine
