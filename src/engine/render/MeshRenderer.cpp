/*
 * Keeps the list of enabled mesh renderers: enabling adds one, disabling removes it, and Active
 * returns the list.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/ActiveList.h"

namespace engine {

void MeshRenderer::OnEnable() { ActiveList<MeshRenderer>::Add(this); }
void MeshRenderer::OnDisable() { ActiveList<MeshRenderer>::Remove(this); }
const std::vector<MeshRenderer*>& MeshRenderer::Active() { return ActiveList<MeshRenderer>::Items(); }

}  // namespace engine
