// Draws a mesh with a material at its object's placement. Renderers sharing mesh and material
// are drawn together in one instanced call; one with a mesh of its own (a planet chunk) is one
// draw, culled on its own, and a changed mesh uploads only itself.
#pragma once

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/RenderComponent.h"

namespace engine {

class MeshRenderer : public RenderComponent {
 public:
  std::shared_ptr<Mesh> mesh;  // default none
  // Drawn only when some of its bounding box shows past what the frame has drawn before it, for
  // the many pieces of a large opaque body that hide one another (planet chunks). Only a
  // renderer drawn on its own (a mesh of its own) is tested; others are always drawn.
  bool occlusionCulled = false;

  void OnEnable() override;
  void OnDisable() override;

  static const std::vector<MeshRenderer*>& Active();
};

}  // namespace engine
