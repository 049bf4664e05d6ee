/*
 * Binds the referenced line's shared material, or null when there is no line.
 */
#include "util/UVAnimation_LineRenderer.h"

std::shared_ptr<engine::Material> UVAnimation_LineRenderer::BindMaterial() {
  engine::LineRenderer* line = lineRenderer.Get();
  return line != nullptr ? line->sharedMaterial : nullptr;
}
