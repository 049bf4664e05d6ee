/*
 * Binds what the referenced renderer's material() returns, or null when there is no renderer.
 */
#include "util/UVAnimation_MeshRenderer.h"

std::shared_ptr<engine::Material> UVAnimation_MeshRenderer::BindMaterial() {
  engine::MeshRenderer* renderer = meshRenderer.Get();
  return renderer != nullptr ? renderer->material() : nullptr;
}
