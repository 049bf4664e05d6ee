// Scrolls the main texture of a material every frame so the texture seems to flow. Concrete
// scrollers choose which material on their first frame.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

enum class UVTarget { X = 0, Y = 1, All = 2 };

class UVAnimationBase : public engine::Component {
 public:
  float offsetSpeed = 1.0f;       // editor; texture repeats per second of game time, default 1
  UVTarget uvTarget = UVTarget::X;  // editor; default X

  glm::vec2 Offset() const { return _offset; }

  void Start() override;
  void Update() override;

 protected:
  // The material to scroll, or null to stay idle.
  virtual std::shared_ptr<engine::Material> BindMaterial() = 0;

  std::shared_ptr<engine::Material> material;

 private:
  void Advance(float amount);
  static float Wrap(float value);

  glm::vec2 _offset{0.0f};
};
