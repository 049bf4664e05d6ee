/*
 * Holds a ribbon's points and hands them out in world space when asked. The list has to be sized
 * by SetPositionCount or SetPositions before SetPosition can store into it. Enabling and disabling
 * the component puts it on and takes it off the list that Active returns.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/ActiveList.h"

namespace engine {

// A negative count becomes 0 before the cast, which would otherwise turn -1 into an enormous size.
void LineRenderer::SetPositionCount(int count) { points.resize(static_cast<size_t>(std::max(count, 0))); }

void LineRenderer::SetPosition(int index, const glm::vec3& position) {
  if (index < 0 || index >= PositionCount()) return;
  points[static_cast<size_t>(index)] = position;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= PositionCount()) return glm::vec3(0.0f);
  return points[static_cast<size_t>(index)];
}

std::vector<glm::vec3> LineRenderer::WorldPositions() const {
  if (useWorldSpace || !transform) return points;
  const glm::mat4 toWorld = transform->LocalToWorldMatrix();
  std::vector<glm::vec3> world;
  world.reserve(points.size());
  // The w of 1 makes the matrix's translation apply to the point.
  for (const glm::vec3& p : points) world.emplace_back(toWorld * glm::vec4(p, 1.0f));
  return world;
}

void LineRenderer::OnEnable() { ActiveList<LineRenderer>::Add(this); }
void LineRenderer::OnDisable() { ActiveList<LineRenderer>::Remove(this); }
const std::vector<LineRenderer*>& LineRenderer::Active() { return ActiveList<LineRenderer>::Items(); }

}  // namespace engine
