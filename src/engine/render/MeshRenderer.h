// Draws a mesh with a material at its object's placement. Renderers sharing mesh and material
// are drawn together in one instanced call. Static ones (the planet's chunks) are merged with
// their siblings of the same material into a few large buffers, rebuilt only when one of them
// changes mesh, version or local placement.
#pragma once

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/RenderComponent.h"

namespace engine {

class MeshRenderer : public RenderComponent {
 public:
  std::shared_ptr<Mesh> mesh;  // default none
  bool isStatic = false;       // default false: merge with same-material siblings

  void OnEnable() override;
  void OnDisable() override;

  static const std::vector<MeshRenderer*>& Active();
};

}  // namespace engine
